// viscolam: the viscoelastic laminate analysis on standard input and output.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "console/console.h"
#include "dialogue/singular_pause.h"
#include "viscolam/run_viscolam.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  dialogue::SystemCommandInterpreter shell("viscolam", isatty(STDIN_FILENO) == 1);
  try {
    return viscolam::run_viscolam(console, shell);
  } catch (const clt::InputError& e) {
    console.flush();
    std::fprintf(stderr, "viscolam: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console.flush();
    std::fprintf(stderr, "viscolam: out of memory\n");
    return 1;
  }
}
