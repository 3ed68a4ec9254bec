// The end of every program's main: how a run's outcome becomes its exit status and its
// message on standard error.
#ifndef CONSOLE_PROGRAM_MAIN_H_
#define CONSOLE_PROGRAM_MAIN_H_

#include <cstdio>
#include <functional>

#include "console/console.h"

namespace console {

// Runs `run` (which returns the exit status of a run that ends by itself) and hands the
// console's output on before returning, so that a report that cannot be written changes
// the status. A run that ends otherwise gives status 1 and one line on `errors` that
// starts with "NAME: ", after the report so far:
//   InputError             its text
//   OutputError            "cannot write the report: " and the reason
//   std::bad_alloc         "out of memory"
// A report that cannot be written at the end adds its line after the run's own.
int run_program(const char* name, Console& console, const std::function<int()>& run,
                std::FILE* errors = stderr);

}  // namespace console

#endif  // CONSOLE_PROGRAM_MAIN_H_
