// Test support for the tests that run all four programs on one laminate: the laminate
// written as a deck in each program's dialogue shape, and one whole run in-process.
#ifndef TESTS_PROGRAM_DECKS_H_
#define TESTS_PROGRAM_DECKS_H_

#include <string>

#include "plate/report_reference.h"

namespace laminate_tests {

enum class Program { kPlate, kThermlam, kViscolam, kLamcalc };

const char* program_name(Program program);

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
std::string program_deck(const clt::reference::Deck& deck, Program program,
                         const ExtraReplies& extra = {});

struct ProgramRun {
  std::string out;  // standard output
  int exit_status = 0;
  bool paused = false;  // viscolam reached its "Singular matrix." pause
};

// One whole run of `program` on the replies of `deck`, through the console over string
// streams. Input errors propagate as clt::InputError.
ProgramRun run_program(Program program, const std::string& deck);

}  // namespace laminate_tests

#endif  // TESTS_PROGRAM_DECKS_H_
