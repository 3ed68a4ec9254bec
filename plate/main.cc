// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include "console/console.h"
#include "plate/run_plate.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  console.set_messages("plate", STDERR_FILENO);
  try {
    return plate::run_plate(console);
  } catch (const clt::InputError& e) {
    console.message(e.what());
    return 1;
  }
}
