/*
 * Checks the pause on a singular matrix in two halves: what singular_matrix_pause reads and hands
 * on, and what SystemCommandInterpreter does with a command. The first half works on string
 * streams with an interpreter that only records, so no shell starts. The second half passes real
 * shell commands that would create a file in the test temporary directory, then judges by whether
 * the file exists and by the captured standard error. Whether a command runs there depends on the
 * terminal flag and on its length against kLongestCommand.
 */
#include "dialogue/singular_pause.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dialogue {
namespace {

class RecordingInterpreter : public CommandInterpreter {
 public:
  void run(const std::string& command) override { commands.push_back(command); }
  std::vector<std::string> commands;
};

// A console reading `input` and writing into `output()`, with the pause it serves.
class StringConsole {
 public:
  explicit StringConsole(const std::string& input = "")
      : in_(input), console_(in_, out_), pause_{console_, interpreter_} {}
  console::Console& console() { return console_; }
  const SingularPause& pause() const { return pause_; }
  RecordingInterpreter& interpreter() { return interpreter_; }
  std::string output() const { return out_.str(); }

 private:
  // Members are initialised in this order: console_ needs both streams, and pause_ needs console_
  // and interpreter_, so pause_ must stay last.
  std::istringstream in_;
  std::ostringstream out_;
  console::Console console_;
  RecordingInterpreter interpreter_;
  SingularPause pause_;
};

struct PauseCase {
  const char* name;
  std::string reply_lines;  // what follows on the input
  // The commands expected at the interpreter, empty when the reply counts as empty.
  std::vector<std::string> commands;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class SingularPauseTest : public testing::TestWithParam<PauseCase> {};

TEST_P(SingularPauseTest, HandsANonEmptyReplyToTheInterpreter) {
  const PauseCase& c = GetParam();
  StringConsole io(c.reply_lines);
  singular_matrix_pause(io.pause());
  EXPECT_EQ(io.output(), "\r\nSingular matrix.");
  EXPECT_EQ(io.interpreter().commands, c.commands);
  // Exactly one reply line is taken.
  std::string next;
  // The end-of-input row has no line left to read, hence the condition.
  if (io.console().read_line(next)) {
    EXPECT_EQ(next, "next line");
  }
}

// Leading blanks are kept and trailing ones dropped. The long reply is 127 + 2 + 3 = 132
// characters after trimming; a cut at 128 would lose its "yyy".
INSTANTIATE_TEST_SUITE_P(
    Replies, SingularPauseTest,
    testing::Values(PauseCase{"EmptyReplyContinues", "\nnext line\n", {}},
                    PauseCase{"BlanksAndTabsAreEmpty", " \t  \r\nnext line\n", {}},
                    PauseCase{"EndOfInputContinues", "", {}},
                    PauseCase{"TrailingBlanksDropped", "  echo hi \t \nnext line\n", {"  echo hi"}},
                    PauseCase{"LongReplyHandedOnWhole",
                              std::string(127, 'x') + "  yyy  \nnext line\n",
                              {std::string(127, 'x') + "  yyy"}}),
    [](const auto& row) { return std::string(row.param.name); });

class SystemCommandInterpreterTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::path(testing::TempDir()) /
            ("viscolam_pause_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A file left by an interrupted run would otherwise make the existence check fail; the test
    // name in the path keeps the tests apart.
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_;
};

TEST_F(SystemCommandInterpreterTest, RunsTheReplyFromATerminalAndWaits) {
  SystemCommandInterpreter shell("viscolam", /*input_is_terminal=*/true);
  // The file is read as soon as run returns, so this passes only if run waits for the shell to
  // finish.
  shell.run("printf ran > '" + path_.string() + "'");
  std::ifstream file(path_);
  std::string text;
  std::getline(file, text);
  EXPECT_EQ(text, "ran");
}

TEST_F(SystemCommandInterpreterTest, NeverRunsAReplyFromRedirectedInput) {
  SystemCommandInterpreter shell("viscolam", /*input_is_terminal=*/false);
  testing::internal::CaptureStderr();
  shell.run("touch '" + path_.string() + "'");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::filesystem::exists(path_));
  // With start position 0, rfind can match only at the very beginning, which makes this a prefix
  // test.
  EXPECT_EQ(err.rfind("viscolam: ", 0), 0u) << err;
  EXPECT_NE(err.find("touch"), std::string::npos) << err;
}

TEST_F(SystemCommandInterpreterTest, QuotesAReplyNotRunWithoutItsControlCharacters) {
  SystemCommandInterpreter shell("viscolam", /*input_is_terminal=*/false);
  testing::internal::CaptureStderr();
  shell.run("\x1b]0;owned\x07\x1b[2J\xc3\xa9 rm x");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"?]0;owned??[2J?? rm x\""), std::string::npos) << err;
  // The last character is left out because a closing line end would fail the range test.
  for (char c : err.substr(0, err.size() - 1)) {
    EXPECT_TRUE(c >= ' ' && c <= '~') << "byte " << int(static_cast<unsigned char>(c));
  }
}

// A reply of `length` characters that, run, creates a file named by all but its first
// six ("touch "); cut to 128 characters it would create another.
struct LengthCase {
  const char* name;
  std::size_t length;
  bool runs;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class CommandLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(CommandLengthTest, RunsAtATerminalOnlyAReplyThatFitsWhole) {
  const std::string prefix =
      "touch " + testing::TempDir() + "/viscolam_pause_" + GetParam().name + "_";
  // Guards the unsigned subtraction below, which would wrap to a huge count if the temporary
  // directory's path were too long.
  ASSERT_LT(prefix.size(), kLongestCommand);
  const std::string command = prefix + std::string(GetParam().length - prefix.size(), 'z');
  const std::filesystem::path whole = command.substr(6);
  // The file a truncated command would create: for 129 characters, a name one "z" shorter than the
  // whole. At the limit both names are equal.
  const std::filesystem::path cut = command.substr(6, kLongestCommand - 6);
  std::filesystem::remove(whole);
  std::filesystem::remove(cut);
  SystemCommandInterpreter shell("viscolam", /*input_is_terminal=*/true);
  testing::internal::CaptureStderr();
  shell.run(command);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::filesystem::exists(whole), GetParam().runs);
  if (!GetParam().runs) {
    EXPECT_FALSE(std::filesystem::exists(cut)) << "a cut command ran";
    EXPECT_EQ(err.rfind("viscolam: ", 0), 0u) << err;
    EXPECT_NE(err.find(std::to_string(GetParam().length) + " characters"), std::string::npos)
        << err;
  } else {
    EXPECT_EQ(err, "");
  }
  std::filesystem::remove(whole);
  std::filesystem::remove(cut);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CommandLengthTest,
                         testing::Values(LengthCase{"AtTheLimit", kLongestCommand, true},
                                         LengthCase{"OneOver", kLongestCommand + 1, false},
                                         LengthCase{"WellOver", 148, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dialogue
