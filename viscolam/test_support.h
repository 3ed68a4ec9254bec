// Shared pieces of the viscoelastic tests: an interpreter that records commands, and a
// console over string streams.
#ifndef VISCOLAM_TEST_SUPPORT_H_
#define VISCOLAM_TEST_SUPPORT_H_

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/singular_pause.h"

namespace viscolam {

class RecordingInterpreter : public dialogue::CommandInterpreter {
 public:
  void run(const std::string& command) override { commands.push_back(command); }
  std::vector<std::string> commands;
};

// A console reading `input` and writing into `output()`, with the pause it serves.
class StringConsole {
 public:
  explicit StringConsole(const std::string& input = "")
      : in_(input), console_(in_, out_), pause_{console_, interpreter_} {}
  console::Console& console() { return console_; }
  const dialogue::SingularPause& pause() const { return pause_; }
  RecordingInterpreter& interpreter() { return interpreter_; }
  std::string output() const { return out_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  console::Console console_;
  RecordingInterpreter interpreter_;
  dialogue::SingularPause pause_;
};

}  // namespace viscolam

#endif  // VISCOLAM_TEST_SUPPORT_H_
