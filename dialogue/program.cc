#include "dialogue/program.h"

#include <unistd.h>

#include <cstdio>

#include "console/program_main.h"

namespace dialogue {

int program_main(const Program& program) {
  const Profile& profile = program.profile;
  const bool interactive = isatty(STDIN_FILENO) == 1;
  // A terminal on both sides shares one line-open flag between prompts and replies.
  const bool shared_line = profile.line_breaks == console::LineBreaks::kWhileLineOpen &&
                           interactive && isatty(STDOUT_FILENO);
  console::Console console(STDIN_FILENO, STDOUT_FILENO, profile.line_breaks, shared_line);
  console.set_interactive(interactive);
  SystemCommandInterpreter shell(profile.name, interactive);
  return console::run_program(profile.name, console, [&] {
    const RunOutcome outcome = program.run(console, shell);
    if (!outcome.message.empty()) {
      std::fprintf(stderr, "%s: %s\n", profile.name, outcome.message.c_str());
    }
    return outcome.exit_status;
  });
}

}  // namespace dialogue
