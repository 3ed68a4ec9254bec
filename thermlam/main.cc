// thermlam: the laminate analysis under a uniform temperature difference, on standard
// input and output.
#include <unistd.h>

#include "console/console.h"
#include "console/program_main.h"
#include "thermlam/run_thermlam.h"

int main() {
  // A terminal on both sides shares one line-open flag between prompts and replies.
  const bool shared_line = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  console::Console console(STDIN_FILENO, STDOUT_FILENO, console::LineBreaks::kWhileLineOpen,
                           shared_line);
  console.set_interactive(isatty(STDIN_FILENO) == 1);
  return console::run_program("thermlam", console, [&] { return thermlam::run_thermlam(console); });
}
