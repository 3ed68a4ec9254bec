// thermlam: the laminate analysis under a uniform temperature difference, on standard
// input and output.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "thermlam/run_thermlam.h"

int main() {
  // A terminal on both sides shares one line-open flag between prompts and replies.
  const bool shared_line = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kWhileLineOpen,
                           shared_line);
  try {
    return thermlam::run_thermlam(console);
  } catch (const clt::InputError& e) {
    console.flush();
    std::fprintf(stderr, "thermlam: %s\n", e.what());
    return 1;
  }
}
