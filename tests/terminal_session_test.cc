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

#include <algorithm>
#include <ctime>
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

// ---- A session that ends early is saved ----
//
// At a terminal a run that ends before its report is complete saves the replies it
// accepted, one a line, as PROGRAM-YYYYMMDD-HHMMSS.deck in the current folder, and its last
// message names the file; that deck, piped in, replays the session up to where it ended.
// From a deck nothing is saved.

namespace {

// Every test of this file runs in a folder of its own, made for it and removed after it,
// so that the sessions they end early save their decks there.
class FreshFolder : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("terminal_session_test." + std::to_string(getpid()) +
                                        "." + std::to_string(++tests_));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

 private:
  fs::path home_, dir_;
  int tests_ = 0;
};

const bool kInFreshFolders = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshFolder);
  return true;
}();

// The names of the files in the current folder, sorted.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The names a session deck of `program` may have when the run ended between `from` and
// `to` (local time), variant `variant`.
std::vector<std::string> deck_names(const std::string& program, std::time_t from, std::time_t to,
                                    int variant = 1) {
  std::vector<std::string> names;
  for (std::time_t t = from; t <= to; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    names.push_back(program + "-" + stamp + (variant > 1 ? "-" + std::to_string(variant) : "") +
                    ".deck");
  }
  return names;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The last non-empty line of a screen.
std::string last_line(const std::vector<std::string>& screen) {
  for (auto line = screen.rbegin(); line != screen.rend(); ++line) {
    if (!line->empty()) return *line;
  }
  return "";
}

// The lines of a screen that are neither empty nor a message of `program`.
std::vector<std::string> without_messages(const std::vector<std::string>& screen,
                                          const std::string& program) {
  std::vector<std::string> lines;
  for (const std::string& line : screen) {
    if (!line.empty() && line.rfind(program + ": ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

bool shows(const std::vector<std::string>& screen, const std::string& line) {
  return std::find(screen.begin(), screen.end(), line) != screen.end();
}

std::string saved_message(const std::string& program, const std::string& deck) {
  return program + ": the replies typed so far are saved in " + deck + "; \"" + program + " < " +
         deck + "\" replays them";
}

// How a session ends: Ctrl-D or Ctrl-C typed at a load prompt, or a layup without plies,
// refused once the laminate is analysed (viscolam first holds its "Singular matrix."
// pause, where an empty line is typed).
enum class End { kCtrlD, kCtrlC, kLaterRefusal };
struct Ending {
  const char* name;
  End end;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class SessionDeckTest : public testing::TestWithParam<std::tuple<Program, Ending>> {};

TEST_P(SessionDeckTest, HoldsTheAcceptedRepliesAndReplaysTheSession) {
  const auto& [program, ending] = GetParam();
  const std::string name = program.name;
  const std::vector<Step> clean = session(name);
  // The session as typed up to where it ends: a refused reply at E2 first, then the clean
  // replies; `kept` the replies the deck must hold.
  std::vector<Step> typed;
  std::string kept;
  std::string end_prompt;
  for (const Step& s : clean) {
    if (ending.end == End::kCtrlD && s.prompt == "   My: ") break;
    if (ending.end == End::kCtrlC && s.prompt == "  Nxy: ") break;
    if (s.tag == "E2") typed.push_back({s.prompt, "94o0", ""});
    if (ending.end == End::kLaterRefusal && s.tag == "ply1") {
      typed.push_back({s.prompt, "-1", ""});
      kept += "-1\n";
      if (name == "viscolam") {
        typed.push_back({"viscolam: the next line you type is run as a shell command (an empty "
                         "line runs nothing), and then the run ends",
                         "", ""});
        kept += "\n";
      }
      break;
    }
    typed.push_back(s);
    kept += s.reply + "\n";
  }
  const std::size_t last = clean.size();
  for (std::size_t i = 0; i < last; ++i) {
    if (clean[i].prompt == (ending.end == End::kCtrlD ? "   My: " : "  Nxy: ")) {
      end_prompt = clean[i].prompt;
      break;
    }
  }

  const std::time_t before = std::time(nullptr);
  Terminal t(program.binary);
  for (const Step& s : typed) t.answer(s.prompt, s.reply);
  if (ending.end == End::kCtrlD) t.type_at(end_prompt, "\x04");
  if (ending.end == End::kCtrlC) t.type_at(end_prompt, "\x03");
  const int status = t.finish();
  const std::time_t after = std::time(nullptr);
  const std::vector<std::string> screen = t.screen();
  const int refused_status = name == "lamcalc" ? 2 : 1;  // lamcalc's library stops the run
  EXPECT_EQ(status, ending.end == End::kCtrlC         ? 130
                    : ending.end == End::kLaterRefusal ? refused_status
                                                       : 1);

  // One new file, named for the program and the time the run ended, holding the accepted
  // replies; the last message names it.
  const std::vector<std::string> files = files_here();
  ASSERT_EQ(files.size(), 1u) << testing::PrintToString(files);
  const std::string deck = files[0];
  const std::vector<std::string> names = deck_names(name, before, after);
  EXPECT_NE(std::find(names.begin(), names.end(), deck), names.end()) << deck;
  EXPECT_EQ(slurp(deck), kept);
  EXPECT_EQ(last_line(screen), saved_message(name, deck));
  if (ending.end == End::kCtrlC) {
    EXPECT_TRUE(shows(screen, name + ": interrupted")) << testing::PrintToString(screen);
  }

  // Piped in, the deck gives the same report and ends at the same point; it saves nothing.
  const std::string replies = slurp(deck);
  Terminal replay(program.binary, &replies);
  EXPECT_EQ(replay.finish(), ending.end == End::kLaterRefusal ? refused_status : 1);
  const std::vector<std::string> replayed = replay.screen();
  EXPECT_EQ(without_messages(report_of(replayed), name), without_messages(report_of(screen), name));
  if (ending.end != End::kLaterRefusal) {
    EXPECT_FALSE(report_of(screen).empty());
    const std::string end_of_input = name +
                                     ": end of input while waiting for a real number (prompt \"" +
                                     trimmed(end_prompt) + "\")";
    EXPECT_EQ(last_line(replayed), end_of_input);
    if (ending.end == End::kCtrlD) {
      EXPECT_TRUE(shows(screen, end_of_input));
    }
  } else {
    const std::string refusal = last_line(replayed);
    EXPECT_NE(refusal.find("the layup has no plies"), std::string::npos) << refusal;
    EXPECT_TRUE(shows(screen, refusal)) << refusal;
  }
  EXPECT_EQ(files_here(), files);
}

INSTANTIATE_TEST_SUITE_P(Programs, SessionDeckTest,
                         testing::Combine(testing::ValuesIn(programs()),
                                          testing::Values(Ending{"CtrlD", End::kCtrlD},
                                                          Ending{"CtrlC", End::kCtrlC},
                                                          Ending{"LaterRefusal",
                                                                 End::kLaterRefusal})),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  std::get<1>(row.param).name;
                         });

class SessionDeckFileTest : public testing::TestWithParam<Program> {};

// Ctrl-D at E2: the deck holds the replies before it.
std::string short_deck(const std::string& program) {
  std::string deck;
  for (const Step& s : session(program)) {
    if (s.tag == "E2") break;
    deck += s.reply + "\n";
  }
  return deck;
}

void end_at_e2(Terminal& t, const std::string& program) {
  const std::vector<Step> clean = session(program);
  for (const Step& s : clean) {
    if (s.tag == "E2") {
      t.type_at(s.prompt, "\x04");
      return;
    }
    t.answer(s.prompt, s.reply);
  }
}

// Files under every name the deck could take in the next minute stay as they were: the
// deck takes the second variant of its name.
TEST_P(SessionDeckFileTest, NeverOverwritesAnExistingFile) {
  const std::string name = GetParam().name;
  const std::time_t now = std::time(nullptr);
  for (const std::string& taken : deck_names(name, now, now + 60)) {
    std::ofstream(taken) << "mine: " << taken << "\n";
  }
  const std::vector<std::string> mine = files_here();
  Terminal t(GetParam().binary);
  end_at_e2(t, name);
  EXPECT_EQ(t.finish(), 1);
  const std::time_t after = std::time(nullptr);
  std::vector<std::string> added;
  for (const std::string& file : files_here()) {
    if (std::find(mine.begin(), mine.end(), file) == mine.end()) added.push_back(file);
  }
  ASSERT_EQ(added.size(), 1u) << testing::PrintToString(added);
  const std::vector<std::string> second = deck_names(name, now, after, 2);
  EXPECT_NE(std::find(second.begin(), second.end(), added[0]), second.end()) << added[0];
  EXPECT_EQ(slurp(added[0]), short_deck(name));
  for (const std::string& file : mine) EXPECT_EQ(slurp(file), "mine: " + file + "\n");
  EXPECT_EQ(last_line(t.screen()), saved_message(name, added[0]));
}

// From a deck, whether standard output is a file or the terminal, a run that ends early
// writes no file, and its messages are what they always were.
TEST_P(SessionDeckFileTest, RedirectedInputSavesNothing) {
  const std::string name = GetParam().name;
  const std::string deck = short_deck(name);
  const Outcome o = run_deck(GetParam().binary, deck);
  EXPECT_EQ(o.status, 1);
  std::string e2;
  for (const Step& s : session(name)) {
    if (s.tag == "E2") e2 = trimmed(s.prompt);
  }
  EXPECT_EQ(o.err, name + ": end of input while waiting for a real number (prompt \"" + e2 +
                       "\")\n");
  Terminal t(GetParam().binary, &deck);
  EXPECT_EQ(t.finish(), 1);
  EXPECT_EQ(last_line(t.screen()), trimmed(o.err.substr(0, o.err.size() - 1)));
  EXPECT_EQ(files_here(), std::vector<std::string>{});
}

// Ctrl-D at the first prompt: nothing was typed, so nothing is saved.
TEST_P(SessionDeckFileTest, NothingTypedSavesNothing) {
  const std::string name = GetParam().name;
  Terminal t(GetParam().binary);
  t.type_at(session(name).front().prompt, "\x04");
  EXPECT_EQ(t.finish(), 1);
  EXPECT_NE(last_line(t.screen()).find(name + ": end of input"), std::string::npos);
  EXPECT_EQ(files_here(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, SessionDeckFileTest, testing::ValuesIn(programs()),
                         [](const auto& row) { return std::string(row.param.name); });

// A current folder that no longer exists: the deck cannot be created, and the last
// message says so, naming the file and the reason.
TEST(SessionDeckFile, ThatCannotBeWrittenIsNamedWithTheReason) {
  const fs::path gone = fs::current_path() / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);
  const std::time_t before = std::time(nullptr);
  Terminal t(laminate_tests::binary_path(laminate_tests::Program::kPlate));
  end_at_e2(t, "plate");
  EXPECT_EQ(t.finish(), 1);
  const std::time_t after = std::time(nullptr);
  const std::string message = last_line(t.screen());
  bool named = false;
  for (const std::string& deck : deck_names("plate", before, after)) {
    named = named || message == "plate: the replies typed so far could not be saved: cannot "
                                "create " + deck + ": No such file or directory";
  }
  EXPECT_TRUE(named) << message;
}

}  // namespace
