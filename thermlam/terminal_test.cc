// The built program on a real pseudo-terminal: what the screen shows when a user types
// the replies, and when only standard output is the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/terminal_session.h"

namespace thermlam {
namespace {

using laminate_tests::read_file;
using laminate_tests::Terminal;

// One ply of a material with E = 1024, nu12 = 0 (so G12 = 512 is computed) and
// alpha_1 = alpha_2 = 0.5, thickness 1, heated by 2 with no loads: A = diag(1024, 1024,
// 512), D = A / 12 (85.33, 42.67), strains 1 = alpha delta T and zero stresses, all in
// powers of two or their float thirds.
TEST(TerminalSession, EachReplyStandsBelowItsPromptWithNoEmptyLineAfterIt) {
  Terminal t(THERMLAM_BINARY);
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
  for (const auto& [prompt, reply] : replies) t.answer_below(prompt, reply);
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

// The current folder of a test, made for it and removed after it: a session that ends
// early saves its replies there.
class TemporaryFolder {
 public:
  TemporaryFolder()
      : home_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             ("thermlam_terminal_test." + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~TemporaryFolder() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path home_, dir_;
};

// The message stands below the typed reply and the prompt below it, the run goes on (here
// to a layup without plies, which is refused).
TEST(TerminalSession, RefusedReplyIsReportedOnTheTerminalAndAskedAgain) {
  const TemporaryFolder folder;
  Terminal t(THERMLAM_BINARY);
  t.answer_below("input temperature difference: ", "hot");
  t.answer_below("input temperature difference: ", "2");
  t.answer_below("   (enter -1 to stop): ", "-1");
  t.answer_below("enter material set number for ply number  1: ", "-1");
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
  Terminal t(THERMLAM_BINARY, &deck);
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(t.screen(), screen_lines(read_file(dir + "/isotropic_free_expansion.out")));
}

TEST(TerminalSession, RedirectedInputLeavesNoLineBreakAfterTheLastPromptButTheMessageHasOne) {
  const std::string dir = TESTDATA_DIR;
  const std::string deck = read_file(dir + "/unreadable_temperature.in");
  Terminal t(THERMLAM_BINARY, &deck);
  EXPECT_EQ(t.finish(), 1);
  std::vector<std::string> expected = screen_lines(read_file(dir + "/unreadable_temperature.out"));
  expected.emplace_back(
      "thermlam: reply \"hot\" to \"input temperature difference:\" is not a real number");
  expected.emplace_back();
  EXPECT_EQ(t.screen(), expected);
}

}  // namespace
}  // namespace thermlam
