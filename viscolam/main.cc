// viscolam: the viscoelastic laminate analysis on standard input and output.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "plate/console.h"
#include "viscolam/invert.h"
#include "viscolam/run_viscolam.h"

int main() {
  plate::Console console(STDIN_FILENO, STDOUT_FILENO, plate::LineBreaks::kInFront);
  viscolam::SystemCommandInterpreter shell("viscolam", isatty(STDIN_FILENO) == 1);
  try {
    return viscolam::run_viscolam(console, shell);
  } catch (const plate::InputError& e) {
    console.flush();
    std::fprintf(stderr, "viscolam: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console.flush();
    std::fprintf(stderr, "viscolam: out of memory\n");
    return 1;
  }
}
