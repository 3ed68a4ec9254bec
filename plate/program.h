// The elastic program as its main, the tests, the fuzz targets and the benchmarks run it:
// its row of programs/table.h.
#ifndef PLATE_PROGRAM_H_
#define PLATE_PROGRAM_H_

#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "plate/profile.h"
#include "plate/run_plate.h"

namespace plate {

inline dialogue::RunOutcome run(console::Console& console, dialogue::CommandInterpreter&) {
  return {run_plate(console), {}};
}

inline constexpr dialogue::Program kProgram{kProfile, &run};

}  // namespace plate

#endif  // PLATE_PROGRAM_H_
