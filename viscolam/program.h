// The viscoelastic program as its main, the tests, the fuzz targets and the benchmarks run
// it: its row of programs/table.h.
#ifndef VISCOLAM_PROGRAM_H_
#define VISCOLAM_PROGRAM_H_

#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "viscolam/profile.h"
#include "viscolam/run_viscolam.h"

namespace viscolam {

inline dialogue::RunOutcome run(console::Console& console,
                                dialogue::CommandInterpreter& interpreter) {
  return {run_viscolam(console, interpreter), {}};
}

inline constexpr dialogue::Program kProgram{kProfile, &run};

}  // namespace viscolam

#endif  // VISCOLAM_PROGRAM_H_
