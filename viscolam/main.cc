// viscolam: the viscoelastic laminate analysis on standard input and output.
#include <unistd.h>

#include <new>

#include "console/console.h"
#include "dialogue/singular_pause.h"
#include "viscolam/run_viscolam.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  console.set_messages("viscolam", STDERR_FILENO);
  dialogue::SystemCommandInterpreter shell("viscolam", isatty(STDIN_FILENO) == 1);
  try {
    return viscolam::run_viscolam(console, shell);
  } catch (const clt::InputError& e) {
    console.message(e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console.message("out of memory");
    return 1;
  }
}
