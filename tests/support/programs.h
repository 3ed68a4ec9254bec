// Test support for running the four programs: which decks belong to which program (the
// list tests/example_decks.txt, read by CMake and tools/fuzz.sh as well), a laminate
// written as a deck in each program's dialogue shape, and whole runs, in-process over
// string streams or of the built program.
#ifndef TESTS_SUPPORT_PROGRAMS_H_
#define TESTS_SUPPORT_PROGRAMS_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/program.h"
#include "tests/support/reference.h"

namespace laminate_tests {

// The programs in the order of their rows in programs/table.h.
enum class Program { kPlate, kThermlam, kViscolam, kLamcalc };
inline constexpr Program kPrograms[] = {Program::kPlate, Program::kThermlam, Program::kViscolam,
                                        Program::kLamcalc};

// The program's row: its profile and its whole run.
const dialogue::Program& dialogue_program(Program program);
const char* program_name(Program program);
void PrintTo(Program program, std::ostream* os);

// What the program's decks hold beyond the elastic replies, for reference::parse_deck.
reference::DeckShape deck_shape(Program program);

// A file of the source tree, from its root, e.g. "examples/cross_ply.in".
std::filesystem::path source_path(const std::string& relative);

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A committed deck: NAME.in, beside it NAME.out (the report) and, for a run that ends
// with a non-zero status (refused input, or a stop after a library report), NAME.status.
struct DeckFile {
  std::string name;  // the file's stem; "example_" in front for an example deck
  std::filesystem::path input;
  std::filesystem::path output() const;
  bool failing() const;  // a NAME.status beside it
  int status() const;    // its exit status: NAME.status, or 0
};
void PrintTo(const DeckFile& deck, std::ostream* os);

// The decks of `program`: every PROGRAM/testdata/*.in, and the example decks that
// tests/example_decks.txt gives it, by name.
std::vector<DeckFile> program_decks(Program program);
// The decks of `program` whose committed report reaches the strains: those whose numbers
// the independent analysis checks (a refused run may have printed a whole report first).
std::vector<DeckFile> analysed_decks(Program program);
// The example decks of `program` alone.
std::vector<DeckFile> example_decks(Program program);

// The replies that only viscolam and lamcalc ask for; the creep fraction is the same for
// every material set.
struct ExtraReplies {
  double creep_fraction = 0;
  double relaxation_time = 1;
  int closing_reply = 0;
};

// The replies of `deck` in `program`'s dialogue order, one a line: thermlam's temperature
// difference first and alpha_1, alpha_2 after the shear modulus; viscolam's creep fraction
// after the thickness and its relaxation time at the end; lamcalc's closing integer at the
// end. The shear modulus is left out for a set that the dialogue takes as isotropic.
// viscolam and lamcalc end their dialogues by themselves after 10 sets and 20 plies, so
// no stop reply follows a full table there.
std::string program_deck(const reference::Deck& deck, Program program,
                         const ExtraReplies& extra = {});

struct ProgramRun {
  std::string out;                    // standard output
  int exit_status = 0;                // what main returns: 1 for refused input
  bool refused = false;               // the input was refused
  std::string message;                // what main writes to standard error after "PROGRAM: "
  std::vector<std::string> commands;  // the replies viscolam's pause handed to the shell
};

// One whole run of `program` on `input`, in-process through the console over string
// streams, set up as the program's main sets it up for redirected input and output.
ProgramRun run_program(Program program, const std::string& input);

struct BinaryRun {
  bool signalled = false;
  int status = 0;
  std::string out, err;
};

// The path of the built program.
const char* binary_path(Program program);

// One whole run of the built program with `input` on standard input; `scratch` is a
// directory for the input and output files.
BinaryRun run_binary(Program program, const std::string& input,
                     const std::filesystem::path& scratch);

}  // namespace laminate_tests

#endif  // TESTS_SUPPORT_PROGRAMS_H_
