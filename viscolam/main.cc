// viscolam: the viscoelastic laminate analysis on standard input and output.
#include <unistd.h>

#include "console/console.h"
#include "console/program_main.h"
#include "dialogue/singular_pause.h"
#include "viscolam/run_viscolam.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  dialogue::SystemCommandInterpreter shell("viscolam", isatty(STDIN_FILENO) == 1);
  return console::run_program("viscolam", console,
                              [&] { return viscolam::run_viscolam(console, shell); });
}
