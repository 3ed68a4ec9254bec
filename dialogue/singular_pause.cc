#include "dialogue/singular_pause.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace dialogue {

SystemCommandInterpreter::SystemCommandInterpreter(std::string program, bool input_is_terminal)
    : program_(std::move(program)), input_is_terminal_(input_is_terminal) {}

void SystemCommandInterpreter::run(const std::string& command) {
  if (!input_is_terminal_) {
    std::fprintf(stderr,
                 "%s: the reply %s is not run as a command: standard input is not a "
                 "terminal, so no person typed it\n",
                 program_.c_str(), console::quoted(command).c_str());
    return;
  }
  if (command.size() > kLongestCommand) {
    std::fprintf(stderr,
                 "%s: the reply %s is not run as a command: it has %zu characters, more than "
                 "the %zu a command may have\n",
                 program_.c_str(), console::quoted(command).c_str(), command.size(),
                 kLongestCommand);
    return;
  }
  std::fflush(stdout);
  // std::system hands the text to /bin/sh -c and waits for it; its exit status is the
  // user's business, not the analysis's.
  static_cast<void>(std::system(command.c_str()));
}

void singular_matrix_pause(const SingularPause& pause) {
  pause.console.write("Singular matrix.");
  if (pause.console.interactive()) {
    pause.console.message(
        "the next line you type is run as a shell command (an empty line "
        "runs nothing), and then the run ends");
  }
  std::string reply;
  if (!pause.console.read_line(reply)) return;
  const std::size_t end = reply.find_last_not_of(" \t");
  if (end == std::string::npos) return;
  reply.resize(end + 1);
  pause.console.flush();  // the report so far stands before what the command writes
  pause.interpreter.run(reply);
}

}  // namespace dialogue
