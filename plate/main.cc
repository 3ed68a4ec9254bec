// plate: the elastic laminate analysis on standard input and output.
#include <cstdio>
#include <iostream>

#include "plate/console.h"
#include "plate/run_plate.h"

int main() {
  std::ios::sync_with_stdio(false);
  plate::Console console(std::cin, std::cout);
  try {
    return plate::run_plate(console);
  } catch (const plate::InputError& e) {
    console.flush();
    std::fprintf(stderr, "plate: %s\n", e.what());
    return 1;
  }
}
