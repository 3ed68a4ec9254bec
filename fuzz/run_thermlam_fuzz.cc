// Fuzz target: a whole thermlam run driven by arbitrary replies, with the line-break rule
// of redirected input. It either completes or raises the input error; the report never
// shows inf, nan or a field of asterisks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "plate/console.h"
#include "thermlam/run_thermlam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  plate::Console console(in, out, plate::LineBreaks::kWhileLineOpen, false);
  try {
    thermlam::run_thermlam(console);
  } catch (const plate::InputError&) {
  }
  const std::string report = out.str();
  if (report.find("inf") != std::string::npos || report.find("nan") != std::string::npos ||
      report.find("****") != std::string::npos) {
    std::abort();
  }
  return 0;
}
