/*
 * Turns laminates into reply decks for four dialogue programs, finds the committed decks that
 * belong to each, and runs a program either in-process or as a built binary. The enum value picks
 * a row of the program table, and that row's profile supplies the name, capacities and closing
 * prompt that the deck functions depend on. Deck lists come from a program's testdata directory
 * plus a shared table of examples, and are narrowed by looking into the committed reports. An
 * in-process run goes through string streams, a binary run through files in a scratch directory.
 */
#include "tests/support/programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "console/console.h"
#include "dialogue/singular_pause.h"
#include "programs/table.h"

namespace laminate_tests {
namespace {

namespace fs = std::filesystem;
namespace ref = reference;

// dialogue_program indexes the rows by enum value, so the two lists must stay the same length.
// Only the count is checked here; the order must be kept by hand.
static_assert(std::size(kPrograms) == std::size(programs::kDialoguePrograms));

// Stores each command instead of executing it, so a test can inspect what a run would have passed
// to a shell.
class RecordingInterpreter : public dialogue::CommandInterpreter {
 public:
  void run(const std::string& command) override { commands.push_back(command); }
  std::vector<std::string> commands;
};

}  // namespace

const char* binary_path(Program program) {
  switch (program) {
    case Program::kPlate:
      return PLATE_BINARY;
    case Program::kThermlam:
      return THERMLAM_BINARY;
    case Program::kViscolam:
      return VISCOLAM_BINARY;
    case Program::kLamcalc:
      return LAMCALC_BINARY;
  }
  return "";
}

namespace {

// The program of each example deck: lines "NAME PROGRAM", '#' to the end of a line a
// comment.
std::vector<std::pair<std::string, std::string>> example_table() {
  std::istringstream lines(read_file(SOURCE_DIR "/tests/example_decks.txt"));
  std::vector<std::pair<std::string, std::string>> table;
  std::string line;
  while (std::getline(lines, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, program;
    // Blank lines, comment lines and lines with a single word add no entry; words after the second
    // are ignored.
    if (words >> name >> program) table.emplace_back(name, program);
  }
  return table;
}

}  // namespace

const dialogue::Program& dialogue_program(Program program) {
  return programs::kDialoguePrograms[static_cast<std::size_t>(program)];
}

const char* program_name(Program program) { return dialogue_program(program).profile.name; }

void PrintTo(Program program, std::ostream* os) { *os << program_name(program); }

ref::DeckShape deck_shape(Program program) {
  const dialogue::Profile& profile = dialogue_program(program).profile;
  ref::DeckShape shape;
  shape.temperature = program == Program::kThermlam;
  shape.expansion = program == Program::kThermlam;
  shape.creep_fraction = program == Program::kViscolam;
  shape.relaxation_time = program == Program::kViscolam;
  // Limits are set only for programs that stop by themselves at capacity; for the others the shape
  // keeps its default limits.
  if (profile.stop_at_capacity) {
    shape.set_limit = profile.capacity.sets;
    shape.ply_limit = profile.capacity.plies;
  }
  return shape;
}

fs::path source_path(const std::string& relative) { return fs::path(SOURCE_DIR) / relative; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream s;
  // For an empty file this insertion sets the failbit of s, but str() still returns an empty
  // string.
  s << in.rdbuf();
  return s.str();
}

fs::path DeckFile::output() const { return fs::path(input).replace_extension(".out"); }
bool DeckFile::failing() const { return fs::exists(fs::path(input).replace_extension(".status")); }
int DeckFile::status() const {
  // stoi stops at the first character after the number, so a final newline does no harm: "2\n"
  // gives 2. A status file without a number makes it throw.
  return failing() ? std::stoi(read_file(fs::path(input).replace_extension(".status"))) : 0;
}
void PrintTo(const DeckFile& deck, std::ostream* os) { *os << deck.input.string(); }

std::vector<DeckFile> example_decks(Program program) {
  std::vector<DeckFile> decks;
  for (const auto& [name, owner] : example_table()) {
    if (owner == program_name(program)) {
      decks.push_back({"example_" + name, fs::path(SOURCE_DIR "/examples") / (name + ".in")});
    }
  }
  return decks;
}

std::vector<DeckFile> program_decks(Program program) {
  std::vector<DeckFile> decks;
  const fs::path testdata = fs::path(SOURCE_DIR) / program_name(program) / "testdata";
  for (const auto& entry : fs::directory_iterator(testdata)) {
    if (entry.path().extension() == ".in") decks.push_back({entry.path().stem(), entry.path()});
  }
  // Directory iteration has no specified order, so sorting keeps the list the same between runs.
  // The examples are appended afterwards in table order.
  std::sort(decks.begin(), decks.end(),
            [](const DeckFile& a, const DeckFile& b) { return a.name < b.name; });
  for (DeckFile& example : example_decks(program)) decks.push_back(std::move(example));
  return decks;
}

std::vector<DeckFile> analysed_decks(Program program) {
  std::vector<DeckFile> decks;
  for (DeckFile& deck : program_decks(program)) {
    if (fs::exists(deck.output()) &&
        read_file(deck.output()).find("eps-xx =") != std::string::npos) {
      decks.push_back(std::move(deck));
    }
  }
  return decks;
}

std::string program_deck(const ref::Deck& deck, Program program, const ExtraReplies& extra) {
  const dialogue::Profile& profile = dialogue_program(program).profile;
  const bool self_ending = profile.stop_at_capacity;
  std::ostringstream d;
  d << std::setprecision(9);  // every typed decimal of up to nine digits as typed
  if (program == Program::kThermlam) d << deck.delta_t << "\n";
  for (const ref::Material& m : deck.sets) {
    d << m.e1 << "\n" << m.e2 << "\n" << m.nu12 << "\n";
    // The test is relative to e1: 38000 and 9000 differ by 0.76, so g12 is written; 70000 and
    // 69950 differ by about 0.0007, so it is left out. A reply too many or too few would shift all
    // those after it.
    if (std::fabs((m.e1 - m.e2) / m.e1) >= 0.001) d << m.g12 << "\n";
    if (program == Program::kThermlam) d << m.alpha1 << "\n" << m.alpha2 << "\n";
    d << m.thickness << "\n";
    if (program == Program::kViscolam) d << extra.creep_fraction << "\n";
  }
  if (!self_ending || deck.sets.size() < std::size_t(profile.capacity.sets)) d << "-1\n";
  for (const ref::Layer& ply : deck.plies) d << ply.set << "\n" << ply.angle << "\n";
  if (!self_ending || deck.plies.size() < std::size_t(profile.capacity.plies)) d << "-1\n";
  for (double load : deck.loads) d << load << "\n";
  if (program == Program::kViscolam) d << extra.relaxation_time << "\n";
  if (!profile.closing_prompt.empty()) d << extra.closing_reply << "\n";
  return d.str();
}

ProgramRun run_program(Program program, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  const dialogue::Program& row = dialogue_program(program);
  // As each main sets up its console with input and output redirected.
  console::Console console(in, out, row.profile.line_breaks, false);
  RecordingInterpreter shell;
  ProgramRun run;
  try {
    const dialogue::RunOutcome outcome = row.run(console, shell);
    run.exit_status = outcome.exit_status;
    run.message = outcome.message;
  } catch (const clt_legacy::InputError& e) {
    // Brings text still held by the console into out before it is read below, so the output
    // printed ahead of the refusal is kept.
    console.flush();
    run.exit_status = 1;
    run.refused = true;
    run.message = e.what();
  }
  run.out = out.str();
  run.commands = shell.commands;
  return run;
}

BinaryRun run_binary(Program program, const std::string& input, const fs::path& scratch) {
  const fs::path in = scratch / "in", out = scratch / "out", err = scratch / "err";
  // The temporary stream closes at the end of this statement, so the input is completely written
  // before the child opens it.
  std::ofstream(in, std::ios::binary) << input;
  const char* path = binary_path(program);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr)) {
      // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
      // run and flush a second time. Status 127 marks a failed redirection or a failed execl.
      _exit(127);
    }
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  // The output files are complete only once the child has ended, so the wait must come before they
  // are read.
  waitpid(pid, &wstatus, 0);
  BinaryRun r;
  r.signalled = WIFSIGNALED(wstatus);
  // A child killed by a signal has no exit status and gets -1, with signalled set.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

}  // namespace laminate_tests
