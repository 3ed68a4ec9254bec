// plate: the elastic laminate analysis on standard input and output.
#include <unistd.h>

#include <cstdio>

#include "plate/console.h"
#include "plate/run_plate.h"

int main() {
  plate::Console console(STDIN_FILENO, STDOUT_FILENO);
  try {
    return plate::run_plate(console);
  } catch (const plate::InputError& e) {
    console.flush();
    std::fprintf(stderr, "plate: %s\n", e.what());
    return 1;
  }
}
