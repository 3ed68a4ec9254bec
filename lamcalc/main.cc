// lamcalc: the laminate analysis with library inverses on standard input and output.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "lamcalc/run_lamcalc.h"

int main() {
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kInFront);
  try {
    const lamcalc::RunOutcome outcome = lamcalc::run_lamcalc(console);
    if (!outcome.message.empty()) std::fprintf(stderr, "lamcalc: %s\n", outcome.message.c_str());
    return outcome.exit_status;
  } catch (const clt::InputError& e) {
    console.flush();
    std::fprintf(stderr, "lamcalc: %s\n", e.what());
    return 1;
  }
}
