// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include "console/console.h"
#include "console/program_main.h"
#include "plate/run_plate.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO);
  return console::run_program("plate", console, [&] { return plate::run_plate(console); });
}
