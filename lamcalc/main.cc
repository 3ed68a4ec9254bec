// lamcalc: the laminate analysis with library inverses on standard input and output.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "console/program_main.h"
#include "lamcalc/run_lamcalc.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  return console::run_program("lamcalc", console, [&] {
    const lamcalc::RunOutcome outcome = lamcalc::run_lamcalc(console);
    if (!outcome.message.empty()) std::fprintf(stderr, "lamcalc: %s\n", outcome.message.c_str());
    return outcome.exit_status;
  });
}
