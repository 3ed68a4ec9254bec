// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "plate/run_plate.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO);
  try {
    return plate::run_plate(console);
  } catch (const clt::InputError& e) {
    console.flush();
    std::fprintf(stderr, "plate: %s\n", e.what());
    return 1;
  }
}
