// One dialogue program as its main, the tests, the fuzz targets and the benchmarks run it:
// its profile, which states its wiring, and its whole run. programs/table.h lists the
// four.
#ifndef DIALOGUE_PROGRAM_H_
#define DIALOGUE_PROGRAM_H_

#include <string>

#include "console/console.h"
#include "dialogue/profile.h"
#include "dialogue/singular_pause.h"

namespace dialogue {

// How a run that ended by itself ended.
struct RunOutcome {
  int exit_status = 0;
  std::string message;  // for standard error, after "NAME: ", when not empty
};

struct Program {
  const Profile& profile;
  // One whole run on `console`; `interpreter` takes the replies given at the "Singular
  // matrix." pause (only the viscoelastic program holds it). Throws InputError for
  // unreadable or refused input, with the report so far written.
  RunOutcome (*run)(console::Console& console, CommandInterpreter& interpreter);
};

// The main of a dialogue program: the console on standard input and output with the
// profile's line breaks, interactive when standard input is a terminal; the system's
// command interpreter for the pause; the run through console::run_program, with the
// outcome's message on standard error. Returns the exit status.
int program_main(const Program& program);

}  // namespace dialogue

#endif  // DIALOGUE_PROGRAM_H_
