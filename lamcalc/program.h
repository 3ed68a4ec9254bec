// The program with library inverses as its main, the tests, the fuzz targets and the
// benchmarks run it: its row of programs/table.h.
#ifndef LAMCALC_PROGRAM_H_
#define LAMCALC_PROGRAM_H_

#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "lamcalc/profile.h"
#include "lamcalc/run_lamcalc.h"

namespace lamcalc {

inline dialogue::RunOutcome run(console::Console& console, dialogue::CommandInterpreter&) {
  return run_lamcalc(console);
}

inline constexpr dialogue::Program kProgram{kProfile, &run};

}  // namespace lamcalc

#endif  // LAMCALC_PROGRAM_H_
