// lamcalc: the laminate analysis with library inverses on standard input and output.
#include <cstdio>
#include <iostream>

#include "lamcalc/run_lamcalc.h"
#include "plate/console.h"

int main() {
  std::ios::sync_with_stdio(false);
  plate::Console console(std::cin, std::cout, plate::LineBreaks::kInFront);
  try {
    const lamcalc::RunOutcome outcome = lamcalc::run_lamcalc(console);
    if (!outcome.message.empty()) std::fprintf(stderr, "lamcalc: %s\n", outcome.message.c_str());
    return outcome.exit_status;
  } catch (const plate::InputError& e) {
    console.flush();
    std::fprintf(stderr, "lamcalc: %s\n", e.what());
    return 1;
  }
}
