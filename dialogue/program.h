// One dialogue program as its main, the tests, the fuzz targets and the benchmarks run it:
// its profile, which states its wiring, and its whole run. programs/table.h lists the
// four.
#ifndef DIALOGUE_PROGRAM_H_
#define DIALOGUE_PROGRAM_H_

#include <ctime>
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
//
// At a terminal a run that ends before its report is complete (status not 0: the end of
// input, a refusal found later, a report that cannot be written) saves its session
// (keep_session), and SIGINT, SIGHUP and SIGTERM end a wait for a reply with the message
// "interrupted" (or the signal), the session saved, and status 128 + the signal. From a
// deck nothing of this happens: no file is written and every signal keeps its default
// action.
int program_main(const Program& program);

// Saves the replies `console` kept (console::Console::kept_replies) as a new session
// deck in the current folder, named for program `name` and the local time `when`, and
// says on the console's messages where it went, or why it could not be written. Writes
// nothing when no reply was kept.
void keep_session(const char* name, console::Console& console, std::time_t when);

}  // namespace dialogue

#endif  // DIALOGUE_PROGRAM_H_
