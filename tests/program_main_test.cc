// The end of every program's main (run_program), with each program's whole run
// in-process: a run that runs out of memory, or whose report cannot be written in full,
// ends with status 1 and one line on standard error after the report so far.
#include "console/program_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "tests/support/programs.h"

namespace {

using laminate_tests::Program;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class NoCommands : public dialogue::CommandInterpreter {
 public:
  void run(const std::string&) override {}
};

// The first example deck of the program (tests/example_decks.txt), with NAME.out its report.
std::string example_deck(Program program) {
  return laminate_tests::example_decks(program).at(0).input.string();
}
std::string example_report(Program program) {
  return slurp(laminate_tests::example_decks(program).at(0).output().string());
}

// The deck in pieces of 16 bytes; from the `fail_at`-th read on (counting from 1), the
// read throws `failure` instead.
class FailingInput : public console::ConsoleInput {
 public:
  FailingInput(std::string deck, int fail_at, std::function<void()> failure)
      : deck_(std::move(deck)), fail_at_(fail_at), failure_(std::move(failure)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (++reads_ >= fail_at_) failure_();
    const std::size_t n = std::min({size, deck_.size() - next_, std::size_t{16}});
    std::copy_n(deck_.data() + next_, n, buffer);
    next_ += n;
    return n;
  }

 private:
  std::string deck_;
  std::size_t next_ = 0;
  int reads_ = 0;
  int fail_at_;
  std::function<void()> failure_;
};

// Collects what is written, up to `room` bytes; a write beyond that throws as a full
// device does.
class FullOutput : public console::ConsoleOutput {
 public:
  FullOutput(std::string& written, std::size_t room) : written_(written), room_(room) {}
  void write(const char* data, std::size_t size) override {
    if (written_.size() + size > room_) throw console::OutputError("No space left on device");
    written_.append(data, size);
  }

 private:
  std::string& written_;
  std::size_t room_;
};

struct Outcome {
  int status = 0;
  std::string out, err;
};

Outcome run(Program program, int input_fails_at, const std::function<void()>& failure,
            std::size_t output_room = std::size_t{1} << 30) {
  const dialogue::Program& row = laminate_tests::dialogue_program(program);
  const std::string deck = slurp(example_deck(program));
  Outcome o;
  std::FILE* errors = std::tmpfile();
  {
    console::Console console(std::make_unique<FailingInput>(deck, input_fails_at, failure),
                             std::make_unique<FullOutput>(o.out, output_room),
                             console::Console::kDescriptorHold, row.profile.line_breaks);
    NoCommands shell;
    o.status = console::run_program(
        row.profile.name, console, [&] { return row.run(console, shell).exit_status; }, errors);
  }
  std::rewind(errors);
  char buffer[512];
  o.err.assign(buffer, std::fread(buffer, 1, sizeof buffer, errors));
  std::fclose(errors);
  return o;
}

class ProgramMainTest : public testing::TestWithParam<Program> {};

TEST_P(ProgramMainTest, CompleteRunKeepsItsStatusAndReport) {
  const Program program = GetParam();
  const Outcome o = run(program, 1 << 30, [] {});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, example_report(program));
}

// Memory runs out in the middle of the dialogue: the prompts so far are written, then the
// message.
TEST_P(ProgramMainTest, OutOfMemoryEndsTheRunWithAMessage) {
  const Program program = GetParam();
  const Outcome o = run(program, 4, [] { throw std::bad_alloc(); });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, std::string(laminate_tests::program_name(program)) + ": out of memory\n");
  EXPECT_FALSE(o.out.empty()) << "the report so far is written";
}

// The output takes all of the report but its last byte: the run, complete in itself,
// ends with status 1.
TEST_P(ProgramMainTest, ReportCutShortChangesTheStatus) {
  const Program program = GetParam();
  const std::string report = example_report(program);
  const Outcome o = run(
      program, 1 << 30, [] {}, report.size() - 1);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, std::string(laminate_tests::program_name(program)) +
                       ": cannot write the report: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramMainTest, testing::ValuesIn(laminate_tests::kPrograms),
                         [](const auto& row) {
                           return std::string(laminate_tests::program_name(row.param));
                         });

}  // namespace
