// Fuzz target: a whole run of the dialogue program named FUZZ_PROGRAM (one target for each
// row of programs/table.h) driven by arbitrary replies, on the console its main sets up
// for redirected input; the command interpreter of the "Singular matrix." pause replaced
// by one that runs nothing. A run may also end on the library's report.
#include <cstdlib>
#include <string>

#include "dialogue/program.h"
#include "dialogue/singular_pause.h"
#include "fuzz/whole_run_fuzz.h"
#include "programs/table.h"

namespace {

class NoCommands : public dialogue::CommandInterpreter {
 public:
  void run(const std::string&) override {}
};

constexpr const dialogue::Program* kFuzzed = programs::find(FUZZ_PROGRAM);
static_assert(kFuzzed != nullptr, "FUZZ_PROGRAM names no program of programs/table.h");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_whole_run(data, size, kFuzzed->profile.line_breaks, [](console::Console& console) {
    NoCommands interpreter;
    kFuzzed->run(console, interpreter);
  });
}
