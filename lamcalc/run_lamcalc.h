// One whole run of the laminate analysis with library inverses, from the first prompt to
// the closing prompt.
#ifndef LAMCALC_RUN_LAMCALC_H_
#define LAMCALC_RUN_LAMCALC_H_

#include "console/console.h"
#include "dialogue/program.h"

namespace lamcalc {

// The exit status of a run that the library's FATAL or TERMINAL report ended.
constexpr int kLibraryStopStatus = 2;

// How a run ended: exit status 0, or kLibraryStopStatus with a message for standard error
// when the library ended the run.
using RunOutcome = dialogue::RunOutcome;

// Material and layup dialogues (stopping by themselves at 10 sets and 20 plies), the
// stiffness report, the compliance report, the load dialogue, the strain report, the ply
// stresses and the closing prompt, with the library's reports where its inversions call
// for them. A FATAL or TERMINAL report ends the run with "Stop - Program terminated.".
// Throws InputError for unreadable or refused input, with the report so far written.
RunOutcome run_lamcalc(console::Console& console);

}  // namespace lamcalc

#endif  // LAMCALC_RUN_LAMCALC_H_
