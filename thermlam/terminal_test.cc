// The built program on a real pseudo-terminal: what the screen shows when a user types
// the replies, and when only standard output is the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace thermlam {
namespace {

using laminate_tests::read_file;

constexpr int kTimeoutMs = 10000;

// thermlam running on the slave side of a new pseudo-terminal (default line discipline:
// echo, canonical input, CR LF for LF on output).
class Terminal {
 public:
  // With `piped_input`, standard input is a pipe holding that text instead of the
  // terminal.
  explicit Terminal(const std::string* piped_input = nullptr) {
    int pipe_fds[2] = {-1, -1};
    if (piped_input != nullptr && pipe(pipe_fds) != 0) ADD_FAILURE() << "pipe failed";
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (piped_input != nullptr) {
        dup2(pipe_fds[0], STDIN_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
      }
      execl(THERMLAM_BINARY, "thermlam", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "forkpty failed";
    if (piped_input != nullptr) {
      close(pipe_fds[0]);
      EXPECT_EQ(write(pipe_fds[1], piped_input->data(), piped_input->size()),
                static_cast<ssize_t>(piped_input->size()));
      close(pipe_fds[1]);
    }
  }

  ~Terminal() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Waits until the output since the last reply, carriage returns aside, ends with
  // `prompt` and a line break (the program then waits for its reply), and types `reply`
  // and Enter.
  void answer(const std::string& prompt, const std::string& reply) {
    if (stalled_) return;
    const std::string wanted = prompt + "\n";
    while (!ends_with(without_cr(raw_.substr(replied_at_)), wanted)) {
      if (!read_more()) {
        ADD_FAILURE() << "no prompt \"" << prompt << "\"; output so far:\n" << raw_;
        stalled_ = true;
        return;
      }
    }
    const std::string line = reply + "\n";
    replied_at_ = raw_.size();
    ASSERT_EQ(write(master_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // Reads the rest of the output; returns the exit status. A program still waiting for
  // a reply that never came is killed.
  int finish() {
    while (!stalled_ && read_more()) {
    }
    if (stalled_) kill(pid_, SIGKILL);
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The screen as a terminal shows it: CR returns to the first column, LF moves one line
  // down, other characters overwrite in place.
  std::vector<std::string> screen() const {
    std::vector<std::string> lines(1);
    std::size_t row = 0, col = 0;
    for (char c : raw_) {
      if (c == '\r') {
        col = 0;
      } else if (c == '\n') {
        if (++row == lines.size()) lines.emplace_back();
      } else {
        std::string& line = lines[row];
        if (line.size() <= col) line.resize(col + 1, ' ');
        line[col++] = c;
      }
    }
    return lines;
  }

 private:
  static std::string without_cr(const std::string& s) {
    std::string t;
    for (char c : s) {
      if (c != '\r') t += c;
    }
    return t;
  }
  static bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  // False at the end of the output (the program closed the terminal) or on a timeout.
  bool read_more() {
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, kTimeoutMs);
    if (ready <= 0) {
      ADD_FAILURE() << "timed out waiting for output";
      stalled_ = true;
      return false;
    }
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO once the slave side is closed
    raw_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool finished_ = false;
  bool stalled_ = false;  // no output within the timeout
  std::string raw_;
  std::size_t replied_at_ = 0;  // the output's size when the last reply was typed
};

// One ply of a material with E = 1024, nu12 = 0 (so G12 = 512 is computed) and
// alpha_1 = alpha_2 = 0.5, thickness 1, heated by 2 with no loads: A = diag(1024, 1024,
// 512), D = A / 12 (85.33, 42.67), strains 1 = alpha delta T and zero stresses, all in
// powers of two or their float thirds.
TEST(TerminalSession, EachReplyStandsBelowItsPromptWithNoEmptyLineAfterIt) {
  Terminal t;
  const std::vector<std::pair<std::string, std::string>> replies = {
      {"input temperature difference: ", "2"},
      {"   (enter -1 to stop): ", "1024"},
      {"enter modulus in transverse direction: ", "1024"},
      {"enter principal Poisson ratio: ", "0"},
      {"enter alpha_1: ", "0.5"},
      {"enter alpha_2: ", "0.5"},
      {"enter ply thickness: ", "1"},
      {"   (enter -1 to stop): ", "-1"},
      {"enter material set number for ply number  1: ", "1"},
      {"enter ply angle: ", "0"},
      {"enter material set number for ply number  2: ", "-1"},
      {"   Nx: ", "0"},
      {"   Ny: ", "0"},
      {"  Nxy: ", "0"},
      {"   Mx: ", "0"},
      {"   My: ", "0"},
      {"  Mxy: ", "0"}};
  for (const auto& [prompt, reply] : replies) t.answer(prompt, reply);
  EXPECT_EQ(t.finish(), 0);

  const std::string zero = "   .0000E+00", zero_d = "   .0000D+00";
  const std::vector<std::string> expected = {
      "",
      "input temperature difference: ",
      "2",
      "assign properties for lamina type  1...",
      "",
      "enter modulus in fiber direction...",
      "   (enter -1 to stop): ",
      "1024",
      "enter modulus in transverse direction: ",
      "1024",
      "enter principal Poisson ratio: ",
      "0",
      "enter alpha_1: ",
      "0.5",
      "enter alpha_2: ",
      "0.5",
      "enter ply thickness: ",
      "1",
      "assign properties for lamina type  2...",
      "",
      "enter modulus in fiber direction...",
      "   (enter -1 to stop): ",
      "-1",
      "define layup sequence, starting at bottom...",
      "   (use negative material set number to stop)",
      "",
      "enter material set number for ply number  1: ",
      "1",
      "enter ply angle: ",
      "0",
      "",
      "enter material set number for ply number  2: ",
      "-1",
      "",
      "laminate stiffness matrix:",
      "",
      "      .1024E+04" + zero + zero + "  " + zero_d + zero_d + zero_d,
      "   " + zero + "   .1024E+04" + zero + "  " + zero_d + zero_d + zero_d,
      "   " + zero + zero + "   .5120E+03" + "  " + zero_d + zero_d + zero_d,
      "",
      "   " + zero + zero + zero + "     .8533D+02" + zero_d + zero_d,
      "   " + zero + zero + zero + "  " + zero_d + "   .8533D+02" + zero_d,
      "   " + zero + zero + zero + "  " + zero_d + zero_d + "   .4267D+02",
      "",
      "laminate compliance matrix:",
      "",
      "      .9766E-03" + zero + zero + "  " + zero_d + zero_d + zero_d,
      "   " + zero + "   .9766E-03" + zero + "  " + zero_d + zero_d + zero_d,
      "   " + zero + zero + "   .1953E-02" + "  " + zero_d + zero_d + zero_d,
      "",
      "   " + zero + zero + zero + "     .1172D-01" + zero_d + zero_d,
      "   " + zero + zero + zero + "  " + zero_d + "   .1172D-01" + zero_d,
      "   " + zero + zero + zero + "  " + zero_d + zero_d + "   .2344D-01",
      "",
      "input tractions and moments...",
      "",
      "   Nx: ",
      "0",
      "   Ny: ",
      "0",
      "  Nxy: ",
      "0",
      "   Mx: ",
      "0",
      "   My: ",
      "0",
      "  Mxy: ",
      "0",
      "",
      "midplane strains:",
      "",
      "  eps-xx =   .1000E+01",
      "  eps-yy =   .1000E+01",
      "  eps-xy =" + zero,
      "",
      "rotations:",
      "",
      "  kappa-xx =" + zero,
      "  kappa-yy= " + zero,
      "  kappa-xy =" + zero,
      "",
      "",
      "",
      "stresses:",
      " ply     sigma-1     sigma-2    sigma-12",
      "",
      "   1" + zero + zero + zero,
      "Stop - Program terminated.",
      "",
      ""};
  EXPECT_EQ(t.screen(), expected);
}

// The message stands below the typed reply and the prompt below it, the run goes on (here
// to a layup without plies, which is refused).
TEST(TerminalSession, RefusedReplyIsReportedOnTheTerminalAndAskedAgain) {
  Terminal t;
  t.answer("input temperature difference: ", "hot");
  t.answer("input temperature difference: ", "2");
  t.answer("   (enter -1 to stop): ", "-1");
  t.answer("enter material set number for ply number  1: ", "-1");
  EXPECT_EQ(t.finish(), 1);
  const std::vector<std::string> screen = t.screen();
  ASSERT_GE(screen.size(), 6u);
  EXPECT_EQ(screen[1], "input temperature difference: ");
  EXPECT_EQ(screen[2], "hot");
  EXPECT_EQ(screen[3].rfind("thermlam: reply \"hot\"", 0), 0u) << screen[3];
  EXPECT_EQ(screen[4], "input temperature difference: ");
  EXPECT_EQ(screen[5], "2");
}

std::vector<std::string> screen_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// With standard input redirected the program keeps separate flags even though standard
// output is a terminal: the screen holds exactly the records of the redirected report,
// and a read writes no line break (the message of a refused reply begins on a new line
// below the prompt, which no echo ended).
TEST(TerminalSession, RedirectedInputGivesTheRedirectedReport) {
  const std::string dir = TESTDATA_DIR;
  const std::string deck = read_file(dir + "/isotropic_free_expansion.in");
  Terminal t(&deck);
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(t.screen(), screen_lines(read_file(dir + "/isotropic_free_expansion.out")));
}

TEST(TerminalSession, RedirectedInputLeavesNoLineBreakAfterTheLastPromptButTheMessageHasOne) {
  const std::string dir = TESTDATA_DIR;
  const std::string deck = read_file(dir + "/unreadable_temperature.in");
  Terminal t(&deck);
  EXPECT_EQ(t.finish(), 1);
  std::vector<std::string> expected = screen_lines(read_file(dir + "/unreadable_temperature.out"));
  expected.emplace_back(
      "thermlam: reply \"hot\" to \"input temperature difference:\" is not a real number");
  expected.emplace_back();
  EXPECT_EQ(t.screen(), expected);
}

}  // namespace
}  // namespace thermlam
