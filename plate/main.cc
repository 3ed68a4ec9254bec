// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include "console/console.h"
#include "console/program_main.h"
#include "plate/run_plate.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  return console::run_program("plate", console, [&] { return plate::run_plate(console); });
}
