// thermlam: the laminate analysis under a uniform temperature difference, on standard
// input and output.
#include <unistd.h>

#include "plate/console.h"
#include "plate/program_main.h"
#include "thermlam/run_thermlam.h"

int main() {
  // A terminal on both sides shares one line-open flag between prompts and replies.
  const bool shared_line = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  plate::Console console(STDIN_FILENO, STDOUT_FILENO, plate::LineBreaks::kWhileLineOpen,
                         shared_line);
  return plate::run_program("thermlam", console,
                            [&] { return thermlam::run_thermlam(console); });
}
