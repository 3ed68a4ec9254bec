// The built programs where standard input and output misbehave: a report that cannot be
// written (a full device, a closed output, a file-size limit, a reader gone) ends the run
// with a message and status 1, never status 0; an input that cannot be read is named; a
// non-blocking input is waited for; a long note after a reply costs time in proportion to
// its length.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* binary;
  std::string deck;  // the program's first example deck, with NAME.out its report
};

// The programs of the table, each with its built binary.
std::vector<Program> programs() {
  std::vector<Program> rows;
  for (laminate_tests::Program p : laminate_tests::kPrograms) {
    rows.push_back({laminate_tests::program_name(p), laminate_tests::binary_path(p),
                    laminate_tests::example_decks(p).at(0).input.stem().string()});
  }
  return rows;
}

void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path example(const Program& program, const char* extension) {
  return fs::path(EXAMPLES_DIR) / (program.deck + extension);
}

struct Outcome {
  int signal = 0;   // the signal that ended the run, or 0
  int status = -1;  // the exit status of a run that ended by itself
  std::string err;  // standard error
};

// Runs `binary` with standard error to `err_file` and the other descriptors set up by
// `arrange`, which runs in the child before the program starts. `parent` runs while the
// child runs.
Outcome run(
    const char* binary, const fs::path& err_file, const std::function<void()>& arrange,
    const std::function<void()>& parent = [] {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
    close(err);
    arrange();
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  parent();
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome o;
  if (WIFSIGNALED(wstatus)) o.signal = WTERMSIG(wstatus);
  if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
  o.err = slurp(err_file);
  return o;
}

// Opens `path` on `fd` in the child (exits 127 if it cannot).
void open_on(int fd, const char* path, int flags) {
  const int opened = open(path, flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
  close(opened);
}

class ProgramFaultsTest : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("program_faults_" + std::string(GetParam().name) + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

struct WriteFault {
  const char* name;
  int error;  // the errno the program sees
  // Sets up standard output (standard input is the deck) in the child.
  std::function<void(const fs::path& out)> arrange;
};

TEST_P(ProgramFaultsTest, ReportThatCannotBeWrittenEndsTheRunWithStatusOne) {
  const Program& program = GetParam();
  const WriteFault faults[] = {
      {"full device", ENOSPC, [](const fs::path&) { open_on(1, "/dev/full", O_WRONLY); }},
      {"closed output", EBADF, [](const fs::path&) { close(1); }},
      {"file-size limit, SIGXFSZ ignored", EFBIG,
       [](const fs::path& out) {
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{1024, 1024};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
         open_on(1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
       }},
      {"reader gone, SIGPIPE ignored", EPIPE,
       [](const fs::path&) {
         signal(SIGPIPE, SIG_IGN);
         int ends[2];
         if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) _exit(127);
         close(ends[0]);
         close(ends[1]);
       }},
  };
  const std::string deck = example(program, ".in");
  const std::string report = slurp(example(program, ".out"));
  ASSERT_GT(report.size(), 1024u);
  for (const WriteFault& fault : faults) {
    const fs::path out = dir_ / "out";
    const Outcome o = run(program.binary, dir_ / "err", [&] {
      open_on(0, deck.c_str(), O_RDONLY);
      fault.arrange(out);
    });
    EXPECT_EQ(o.signal, 0) << fault.name;
    EXPECT_EQ(o.status, 1) << fault.name;
    EXPECT_EQ(o.err, std::string(program.name) +
                         ": cannot write the report: " + std::strerror(fault.error) + "\n")
        << fault.name;
    if (fault.error == EFBIG) {
      EXPECT_EQ(slurp(out), report.substr(0, 1024)) << "the part that fits is written";
    }
  }
}

// As Unix tools have it, a reader that goes away ends the run on SIGPIPE, quietly
// (`plate | head`).
TEST_P(ProgramFaultsTest, ReaderGoneEndsTheRunOnSigpipe) {
  const Program& program = GetParam();
  const std::string deck = example(program, ".in");
  const Outcome o = run(program.binary, dir_ / "err", [&] {
    signal(SIGPIPE, SIG_DFL);
    open_on(0, deck.c_str(), O_RDONLY);
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) _exit(127);
    close(ends[0]);
    close(ends[1]);
  });
  EXPECT_EQ(o.signal, SIGPIPE);
  EXPECT_EQ(o.err, "");
}

TEST_P(ProgramFaultsTest, UnreadableInputIsNamed) {
  const Program& program = GetParam();
  const Outcome o = run(program.binary, dir_ / "err", [&] {
    close(0);
    open_on(1, "/dev/null", O_WRONLY);
  });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, std::string(program.name) +
                       ": cannot read standard input: " + std::strerror(EBADF) + "\n");
}

// A non-blocking standard input whose replies arrive late: the program waits for them
// and writes the whole report.
TEST_P(ProgramFaultsTest, NonBlockingInputIsWaitedFor) {
  const Program& program = GetParam();
  const std::string deck = slurp(example(program, ".in"));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  const fs::path out = dir_ / "out";
  const Outcome o = run(
      program.binary, dir_ / "err",
      [&] {
        if (dup2(ends[0], 0) < 0) _exit(127);
        close(ends[0]);
        close(ends[1]);
        open_on(1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      },
      [&] {
        close(ends[0]);
        // A program that gave up early is reported by its status, not by SIGPIPE here.
        const auto previous = signal(SIGPIPE, SIG_IGN);
        const std::size_t half = deck.size() / 2;
        for (const std::string& part : {deck.substr(0, half), deck.substr(half)}) {
          usleep(200000);
          if (write(ends[1], part.data(), part.size()) != static_cast<ssize_t>(part.size())) break;
        }
        close(ends[1]);
        signal(SIGPIPE, previous);
      });
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(out), slurp(example(program, ".out")));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFaultsTest, testing::ValuesIn(programs()),
                         [](const auto& row) { return std::string(row.param.name); });

// A long note after a reply's value costs instructions in proportion to its length (a
// 4 MiB note about four times what a 1 MiB one costs), and the report is the one the
// read rule gives: the note is ignored. Counted by callgrind, where it is available.
TEST(LongReplyLine, CostGrowsLinearlyWithTheNote) {
  const std::string valgrind = VALGRIND;
  if (valgrind.empty()) GTEST_SKIP() << "valgrind is not available in this build";
  const Program plate = programs().at(0);
  const std::string deck = slurp(example(plate, ".in"));
  const std::string report = slurp(example(plate, ".out"));
  const std::size_t first_line_end = deck.find('\n');
  const fs::path dir =
      fs::temp_directory_path() / ("program_faults_long_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto instructions = [&](std::size_t note_length) -> double {
    std::string note = " ";
    while (note.size() < note_length) note += "a note that the read ignores, ";
    const std::string input = deck.substr(0, first_line_end) + note + deck.substr(first_line_end);
    std::ofstream(dir / "in", std::ios::binary) << input;
    const fs::path counts = dir / "callgrind.out";
    const Outcome o = run(valgrind.c_str(), dir / "err", [&] {
      open_on(0, (dir / "in").c_str(), O_RDONLY);
      open_on(1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      const std::string out_file = "--callgrind-out-file=" + counts.string();
      execl(valgrind.c_str(), valgrind.c_str(), "--tool=callgrind", out_file.c_str(), plate.binary,
            static_cast<char*>(nullptr));
      _exit(127);
    });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(slurp(dir / "out"), report) << "note of " << note_length << " bytes";
    std::istringstream summary(slurp(counts));
    for (std::string line; std::getline(summary, line);) {
      if (line.rfind("summary:", 0) == 0) return std::stod(line.substr(8));
    }
    ADD_FAILURE() << "no callgrind summary";
    return 0;
  };
  const double none = instructions(0);
  const double one = instructions(1 << 20) - none;
  const double four = instructions(4 << 20) - none;
  EXPECT_GT(one, 0);
  EXPECT_LT(four, 5 * one) << "1 MiB note: " << one << " instructions, 4 MiB: " << four;
  fs::remove_all(dir);
}

}  // namespace
