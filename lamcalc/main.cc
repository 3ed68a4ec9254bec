// lamcalc: the laminate analysis with library inverses on standard input and output.
#include <unistd.h>

#include <cstdio>

#include "lamcalc/run_lamcalc.h"
#include "plate/console.h"
#include "plate/program_main.h"

int main() {
  plate::Console console(STDIN_FILENO, STDOUT_FILENO, plate::LineBreaks::kInFront);
  return plate::run_program("lamcalc", console, [&] {
    const lamcalc::RunOutcome outcome = lamcalc::run_lamcalc(console);
    if (!outcome.message.empty()) std::fprintf(stderr, "lamcalc: %s\n", outcome.message.c_str());
    return outcome.exit_status;
  });
}
