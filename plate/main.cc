// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include "plate/console.h"
#include "plate/program_main.h"
#include "plate/run_plate.h"

int main() {
  plate::Console console(STDIN_FILENO, STDOUT_FILENO);
  return plate::run_program("plate", console, [&] { return plate::run_plate(console); });
}
