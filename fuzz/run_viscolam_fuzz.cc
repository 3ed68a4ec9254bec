// Fuzz target: a whole viscolam run driven by arbitrary replies, the command interpreter
// replaced by one that records nothing. It either completes or raises the input error;
// the report never shows inf, nan or a field of asterisks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "plate/console.h"
#include "viscolam/invert.h"
#include "viscolam/run_viscolam.h"

namespace {
class NoCommands : public viscolam::CommandInterpreter {
 public:
  void run(const std::string&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  plate::Console console(in, out);
  NoCommands interpreter;
  try {
    viscolam::run_viscolam(console, interpreter);
  } catch (const plate::InputError&) {
  }
  const std::string report = out.str();
  if (report.find("inf") != std::string::npos || report.find("nan") != std::string::npos ||
      report.find("****") != std::string::npos) {
    std::abort();
  }
  return 0;
}
