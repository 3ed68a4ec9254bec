// One whole run of the elastic laminate analysis, from the first prompt to the stop.
#ifndef PLATE_RUN_PLATE_H_
#define PLATE_RUN_PLATE_H_

#include "console/console.h"

namespace plate {

// Material and layup dialogues, stiffness and compliance reports, load dialogue,
// strain report and ply stresses, then the stop. Returns the exit status (0); throws
// InputError for unreadable or refused input, with the report so far written.
int run_plate(console::Console& console);

}  // namespace plate

#endif  // PLATE_RUN_PLATE_H_
