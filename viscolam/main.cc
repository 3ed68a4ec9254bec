// viscolam: the viscoelastic laminate analysis on standard input and output.
#include <unistd.h>

#include "plate/console.h"
#include "plate/program_main.h"
#include "viscolam/invert.h"
#include "viscolam/run_viscolam.h"

int main() {
  plate::Console console(STDIN_FILENO, STDOUT_FILENO, plate::LineBreaks::kInFront);
  viscolam::SystemCommandInterpreter shell("viscolam", isatty(STDIN_FILENO) == 1);
  return plate::run_program("viscolam", console,
                            [&] { return viscolam::run_viscolam(console, shell); });
}
