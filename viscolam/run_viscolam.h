// One whole run of the viscoelastic laminate analysis: the dialogue, the elastic
// analysis and the creep history.
#ifndef VISCOLAM_RUN_VISCOLAM_H_
#define VISCOLAM_RUN_VISCOLAM_H_

#include "console/console.h"
#include "dialogue/singular_pause.h"

namespace viscolam {

// Banner, material sets with their creep fractions, layup; stiffness and compliance
// reports, loads, strains as compliance times loads, ply stresses; then the relaxation
// time and one history row per time step, and the console is closed. Returns the exit
// status (0). Throws InputError, with the report so far written, for unreadable or
// refused input and for a matrix that cannot be inverted (after the "Singular matrix."
// pause, whose reply goes to `interpreter`).
int run_viscolam(console::Console& console, dialogue::CommandInterpreter& interpreter);

}  // namespace viscolam

#endif  // VISCOLAM_RUN_VISCOLAM_H_
