// The four dialogue programs, one row each (<program>/program.h: the profile that states
// its wiring, and its whole run), for the tests, the fuzz targets and the benchmarks to
// iterate. A program's main takes its own row alone, so that it links no other program.
#ifndef PROGRAMS_TABLE_H_
#define PROGRAMS_TABLE_H_

#include <string_view>

#include "dialogue/program.h"
#include "lamcalc/program.h"
#include "plate/program.h"
#include "thermlam/program.h"
#include "viscolam/program.h"

namespace programs {

inline constexpr dialogue::Program kDialoguePrograms[] = {plate::kProgram, thermlam::kProgram,
                                                          viscolam::kProgram, lamcalc::kProgram};

// The row of the program named `name`, or nullptr.
constexpr const dialogue::Program* find(std::string_view name) {
  for (const dialogue::Program& program : kDialoguePrograms) {
    if (program.profile.name == name) return &program;
  }
  return nullptr;
}

}  // namespace programs

#endif  // PROGRAMS_TABLE_H_
