// The "Singular matrix." pause that the viscoelastic program holds when its inversion
// meets a zero row, and the command interpreter that a reply given there reaches.
#ifndef DIALOGUE_SINGULAR_PAUSE_H_
#define DIALOGUE_SINGULAR_PAUSE_H_

#include <cstddef>
#include <string>

#include "console/console.h"

namespace dialogue {

// The operating system's command interpreter, as the pause reaches it. Tests replace it.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs `command` and returns when it has finished.
  virtual void run(const std::string& command) = 0;
};

// The longest reply that the pause runs as a command.
constexpr std::size_t kLongestCommand = 128;

// `/bin/sh -c command` with the user's own rights, but only when standard input is a
// terminal, where a person typed the reply, and the reply has at most kLongestCommand
// characters: a longer one is not cut to fit, since a cut command (a cut path) can do
// something else. From a redirected input the reply is a line of a file that anyone may
// have written: it is not run. Standard error says why a reply is not run
// ("program: ...", the reply quoted as console::quoted shows it).
class SystemCommandInterpreter : public CommandInterpreter {
 public:
  SystemCommandInterpreter(std::string program, bool input_is_terminal);
  void run(const std::string& command) override;

 private:
  std::string program_;
  bool input_is_terminal_;
};

// What the pause needs: the console it writes to and reads from, and the interpreter
// that runs a non-empty reply.
struct SingularPause {
  console::Console& console;
  CommandInterpreter& interpreter;
};

// The pause itself: the record "Singular matrix.", then one reply line, whose trailing
// blanks and tabs are dropped. An empty reply (or the end of input) returns at once; any
// other is handed whole to the interpreter and the pause returns when it has finished.
void singular_matrix_pause(const SingularPause& pause);

}  // namespace dialogue

#endif  // DIALOGUE_SINGULAR_PAUSE_H_
