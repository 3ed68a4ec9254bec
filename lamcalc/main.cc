// lamcalc: the laminate analysis with library inverses on standard input and output.
#include <unistd.h>

#include "console/console.h"
#include "lamcalc/run_lamcalc.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  console.set_messages("lamcalc", STDERR_FILENO);
  try {
    const lamcalc::RunOutcome outcome = lamcalc::run_lamcalc(console);
    if (!outcome.message.empty()) console.message(outcome.message);
    return outcome.exit_status;
  } catch (const clt::InputError& e) {
    console.message(e.what());
    return 1;
  }
}
