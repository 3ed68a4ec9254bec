// Fuzz target: a whole viscolam run driven by arbitrary replies, the command interpreter
// replaced by one that runs nothing.
#include "clt_legacy/invert.h"
#include "fuzz/whole_run_fuzz.h"
#include "viscolam/run_viscolam.h"

namespace {
class NoCommands : public dialogue::CommandInterpreter {
 public:
  void run(const std::string&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_whole_run(data, size, console::LineBreaks::kInFront, [](console::Console& console) {
    NoCommands interpreter;
    viscolam::run_viscolam(console, interpreter);
  });
}
