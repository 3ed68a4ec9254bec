// One whole run of the laminate analysis under a uniform temperature difference, from
// the first prompt to the stop.
#ifndef THERMLAM_RUN_THERMLAM_H_
#define THERMLAM_RUN_THERMLAM_H_

#include "console/console.h"

namespace thermlam {

// The temperature difference, the material dialogue with each set's expansion
// coefficients, the layup dialogue, the stiffness and compliance reports (both with an
// empty line after row 3), the load dialogue, the strain report of the typed loads plus
// the thermal resultants, and each ply's stresses without its free thermal strain; then
// the stop. Returns the exit status (0); throws InputError for unreadable or refused
// input, with the report so far written.
int run_thermlam(console::Console& console);

}  // namespace thermlam

#endif  // THERMLAM_RUN_THERMLAM_H_
