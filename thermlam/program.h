// The thermal program as its main, the tests, the fuzz targets and the benchmarks run it:
// its row of programs/table.h.
#ifndef THERMLAM_PROGRAM_H_
#define THERMLAM_PROGRAM_H_

#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "thermlam/profile.h"
#include "thermlam/run_thermlam.h"

namespace thermlam {

inline dialogue::RunOutcome run(console::Console& console, dialogue::CommandInterpreter&) {
  return {run_thermlam(console), {}};
}

inline constexpr dialogue::Program kProgram{kProfile, &run};

}  // namespace thermlam

#endif  // THERMLAM_PROGRAM_H_
