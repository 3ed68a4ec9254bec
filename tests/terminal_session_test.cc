// The four built programs at a real pseudo-terminal, where a person types the replies: a
// mistake in the middle of a laminate is named on a line of its own and asked again, and
// the run ends with the corrected laminate's report, the same as a session without the
// mistake. The same replies from a redirected deck are refused as before. From a deck, a
// reply with a digit right after the separator that ended its value is warned about and
// the report is that of the value taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using laminate_tests::Terminal;

// One question of a session: the prompt as the screen shows it, the reply, and a tag that
// mistakes refer to ("E1", "E2", "nu12", "t", "ply1", "Nx"; empty for the others).
struct Step {
  std::string prompt, reply, tag;
};

struct Program {
  const char* name;
  const char* binary;
};
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// The programs of the table, each with its built binary.
std::vector<Program> programs() {
  std::vector<Program> rows;
  for (laminate_tests::Program p : laminate_tests::kPrograms) {
    rows.push_back({laminate_tests::program_name(p), laminate_tests::binary_path(p)});
  }
  return rows;
}

// A clean session of `program`: one carbon/epoxy set, a [0/90] layup, Nx and Mx.
std::vector<Step> session(const std::string& program) {
  const bool lower = program == "plate" || program == "thermlam";
  const std::string e1 =
      lower ? "   (enter -1 to stop): " : "Enter modulus in fiber direction (-1 to stop): ";
  const std::string enter = lower ? "enter " : "Enter ";
  std::vector<Step> s;
  if (program == "thermlam") s.push_back({"input temperature difference: ", "-100", ""});
  s.push_back({e1, "141000", "E1"});
  s.push_back({enter + "modulus in transverse direction: ", "9400", "E2"});
  s.push_back({enter + "principal Poisson ratio: ", "0.3", "nu12"});
  s.push_back({enter + "shear modulus: ", "4600", ""});
  if (program == "thermlam") {
    s.push_back({"enter alpha_1: ", "-1e-6", ""});
    s.push_back({"enter alpha_2: ", "3e-5", ""});
  }
  s.push_back({enter + "ply thickness: ", "0.125", "t"});
  if (program == "viscolam") s.push_back({"Enter creep fraction: ", "0.5", ""});
  s.push_back({e1, "-1", ""});
  s.push_back({"enter material set number for ply number  1: ", "1", "ply1"});
  s.push_back({"enter ply angle: ", "0", ""});
  s.push_back({"enter material set number for ply number  2: ", "1", ""});
  s.push_back({"enter ply angle: ", "90", ""});
  s.push_back({"enter material set number for ply number  3: ", "-1", ""});
  const char* loads[] = {"   Nx: ", "   Ny: ", "  Nxy: ", "   Mx: ", "   My: ", "  Mxy: "};
  for (const char* load : loads) s.push_back({load, "0", ""});
  s[s.size() - 6].reply = "100", s[s.size() - 6].tag = "Nx";
  s[s.size() - 3].reply = "10";
  if (program == "viscolam") s.push_back({"Enter relaxation time", "1000", ""});
  if (program == "lamcalc") {
    s.push_back({"Enter any number to exit program (screen will vanish): ", "0", ""});
  }
  return s;
}

const Step& step(const std::vector<Step>& steps, const std::string& tag) {
  for (const Step& s : steps) {
    if (s.tag == tag) return s;
  }
  ADD_FAILURE() << "no step " << tag;
  return steps.front();
}

std::string deck_of(const std::vector<Step>& steps) {
  std::string deck;
  for (const Step& s : steps) deck += s.reply + "\n";
  return deck;
}

// The reports on the screen: the matrices (up to the load questions) and everything from
// the strains on.
std::vector<std::string> report_of(const std::vector<std::string>& screen) {
  std::vector<std::string> report;
  bool in_report = false;
  for (const std::string& line : screen) {
    if (line == "laminate stiffness matrix:" || line == "midplane strains:") in_report = true;
    if (line == "input tractions and moments...") in_report = false;
    if (in_report) report.push_back(line);
  }
  return report;
}

// The screen of a clean session of each program, run once.
const std::vector<std::string>& clean_screen(const Program& program) {
  static std::map<std::string, std::vector<std::string>> screens;
  auto found = screens.find(program.name);
  if (found != screens.end()) return found->second;
  Terminal t(program.binary);
  for (const Step& s : session(program.name)) t.answer(s.prompt, s.reply);
  EXPECT_EQ(t.finish(), 0) << program.name << "'s clean session";
  return screens[program.name] = t.screen();
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The program with standard input, output and error redirected to files.
Outcome run_deck(const char* binary, const std::string& deck) {
  const fs::path dir =
      fs::temp_directory_path() / ("terminal_session_test." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << deck;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, STDIN_FILENO), dup2(out, STDOUT_FILENO), dup2(err, STDERR_FILENO);
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome o;
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = slurp(dir / "out");
  o.err = slurp(dir / "err");
  fs::remove_all(dir);
  return o;
}

// A mistake typed at the question tagged `at`: `typed` (replies for the questions named
// by their tags, the first at `at` itself; a reply may hold several lines, typed at
// once), after which the question at `at` is asked again and answered as in the clean
// session. The message names `named`; from a deck the same replies are refused with it
// when `deck_refuses`.
struct Mistake {
  const char* name;
  const char* at;
  std::vector<std::pair<const char*, const char*>> typed;
  const char* named;
  bool deck_refuses;
};
void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

const Mistake kMistakes[] = {
    {"LetterInAModulus", "E2", {{"E2", "94o0"}}, "reply \"94o0\" to", true},
    {"UndefinedSet", "ply1", {{"ply1", "3"}}, "ply 1 names material set 3", true},
    {"DecimalComma", "nu12", {{"nu12", "0,3"}}, "type one number without separators", false},
    {"TextForALoad", "Nx", {{"Nx", "ten"}}, "reply \"ten\" to", true},
    // A fibre modulus of 0 is found after E2 and nu12: the set is asked from E1 again.
    {"SetRefusedAsAWhole",
     "E1",
     {{"E1", "0"}, {"E2", "9400"}, {"nu12", "0.3"}},
     "a fibre modulus of 0",
     true},
    // Lines typed ahead after the mistake would answer the next questions: discarded.
    {"TypedAheadAfterAMistake", "E2", {{"E2", "94o0\n0.3\n4600"}}, "reply \"94o0\" to", true},
};

class TerminalMistakeTest : public testing::TestWithParam<std::tuple<Program, Mistake>> {};

TEST_P(TerminalMistakeTest, IsNamedAndAskedAgainAndTheRunGoesOn) {
  const auto& [program, mistake] = GetParam();
  const std::vector<Step> clean = session(program.name);
  std::vector<Step> typed;
  for (const Step& s : clean) {
    if (s.tag == mistake.at) {
      for (const auto& [tag, reply] : mistake.typed)
        typed.push_back({step(clean, tag).prompt, reply, ""});
    }
    typed.push_back(s);
  }

  Terminal t(program.binary);
  for (const Step& s : typed) t.answer(s.prompt, s.reply);
  ASSERT_EQ(t.finish(), 0);
  const std::vector<std::string> screen = t.screen();
  EXPECT_EQ(report_of(screen), report_of(clean_screen(program)));
  EXPECT_FALSE(report_of(screen).empty());

  // The message stands on the line below the echo of the last line typed, with no empty
  // line between.
  const std::string prefix = std::string(program.name) + ": ";
  std::size_t line = 0;
  while (line < screen.size() && screen[line].rfind(prefix, 0) != 0) ++line;
  ASSERT_LT(line, screen.size()) << "no message";
  EXPECT_NE(screen[line].find(mistake.named), std::string::npos) << screen[line];
  const std::string last_typed = mistake.typed.back().second;
  const std::string echo = last_typed.substr(last_typed.rfind('\n') + 1);
  ASSERT_GT(line, 0u);
  EXPECT_TRUE(screen[line - 1].ends_with(echo)) << screen[line - 1];

  // From a deck the same replies are refused with the same message, as always.
  const Outcome deck = run_deck(program.binary, deck_of(typed));
  if (mistake.deck_refuses) {
    EXPECT_EQ(deck.status, 1);
    EXPECT_EQ(deck.err.rfind(prefix, 0), 0u) << deck.err;
    EXPECT_NE(deck.err.find(screen[line].substr(prefix.size())), std::string::npos)
        << "terminal: " << screen[line] << "\ndeck: " << deck.err;
  } else {
    EXPECT_NE(deck.err.find(prefix + "warning: reply \"0,3\""), std::string::npos) << deck.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalMistakeTest,
                         testing::Combine(testing::ValuesIn(programs()),
                                          testing::ValuesIn(kMistakes)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  std::get<1>(row.param).name;
                         });

class TerminalEndTest : public testing::TestWithParam<Program> {};

// Ctrl-D at a prompt ends the run as before; the message begins on a line of its own
// below the prompt.
TEST_P(TerminalEndTest, CtrlDEndsTheRunWithTheMessageBelowThePrompt) {
  const Program& program = GetParam();
  const std::vector<Step> clean = session(program.name);
  const std::string prompt = step(clean, "E2").prompt;
  Terminal t(program.binary);
  for (const Step& s : clean) {
    if (s.tag == "E2") break;
    t.answer(s.prompt, s.reply);
  }
  t.type_at(prompt, "\x04");
  EXPECT_EQ(t.finish(), 1);
  const std::vector<std::string> screen = t.screen();
  std::size_t line = 0;
  while (line < screen.size() && screen[line].rfind(std::string(program.name) + ": ", 0) != 0) {
    ++line;
  }
  ASSERT_LT(line, screen.size()) << "no message";
  EXPECT_NE(screen[line].find("end of input"), std::string::npos) << screen[line];
  ASSERT_GT(line, 0u);
  EXPECT_EQ(screen[line - 1], prompt);
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalEndTest, testing::ValuesIn(programs()),
                         [](const auto& row) { return std::string(row.param.name); });

// viscolam's pause says on a line of its own what the next line typed does.
TEST(TerminalPause, SaysThatTheNextLineIsRunAsAShellCommand) {
  Terminal t(laminate_tests::binary_path(laminate_tests::Program::kViscolam));
  t.answer("Enter modulus in fiber direction (-1 to stop): ", "-1");
  t.answer("enter material set number for ply number  1: ", "-1");
  const std::string said =
      "viscolam: the next line you type is run as a shell command (an empty line runs "
      "nothing), and then the run ends";
  t.answer(said, "");
  EXPECT_EQ(t.finish(), 1);
  const std::vector<std::string> screen = t.screen();
  std::size_t line = 0;
  while (line < screen.size() && screen[line] != said) ++line;
  ASSERT_LT(line, screen.size());
  ASSERT_GT(line, 0u);
  EXPECT_EQ(screen[line - 1], "Singular matrix.");
}

// From a deck a thousands separator or a decimal comma is taken as the reply's rule
// reads it, with a warning that names the reply and the value taken; the report and the
// status are those of the value taken.
struct Misread {
  const char* name;
  const char* tag;
  const char* reply;
  const char* taken;
};
void PrintTo(const Misread& m, std::ostream* os) { *os << m.name; }

class DeckMisreadTest : public testing::TestWithParam<std::tuple<Program, Misread>> {};

TEST_P(DeckMisreadTest, IsWarnedAboutAndTheReportIsThatOfTheValueTaken) {
  const auto& [program, misread] = GetParam();
  std::vector<Step> with_separator = session(program.name);
  std::vector<Step> taken = with_separator;
  std::string prompt;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (taken[i].tag == misread.tag) {
      with_separator[i].reply = misread.reply;
      taken[i].reply = misread.taken;
      prompt = taken[i].prompt;
    }
  }
  const Outcome warned = run_deck(program.binary, deck_of(with_separator));
  const Outcome plain = run_deck(program.binary, deck_of(taken));
  EXPECT_EQ(warned.status, plain.status);
  EXPECT_EQ(warned.out, plain.out);
  const std::string trimmed =
      prompt.substr(prompt.find_first_not_of(' '),
                    prompt.find_last_not_of(' ') - prompt.find_first_not_of(' ') + 1);
  const std::string warning = std::string(program.name) + ": warning: reply \"" + misread.reply +
                              "\" to \"" + trimmed + "\" is read as " + misread.taken;
  EXPECT_NE(warned.err.find(warning), std::string::npos) << warned.err;
  EXPECT_EQ(plain.err.find("warning: reply"), std::string::npos) << plain.err;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DeckMisreadTest,
    testing::Combine(testing::ValuesIn(programs()),
                     testing::Values(Misread{"ThousandsComma", "E1", "140,000", "140"},
                                     Misread{"DecimalComma", "t", "0,125", "0"},
                                     Misread{"ThousandsBlank", "E1", "140 000", "140"},
                                     Misread{"Slash", "ply1", "1/2", "1"})),
    [](const auto& row) {
      return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// A note after a blank that begins with a letter is no misread.
TEST(DeckNotes, ANoteAfterABlankIsNotWarnedAbout) {
  std::vector<Step> steps = session("plate");
  for (Step& s : steps) s.reply += "   note 2";
  const Outcome o = run_deck(laminate_tests::binary_path(laminate_tests::Program::kPlate), deck_of(steps));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
}

}  // namespace
