// Fuzz target: a whole lamcalc run driven by arbitrary replies. It either completes (or
// ends on the library's report) or raises the input error; the report never shows inf,
// nan or a field of asterisks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lamcalc/run_lamcalc.h"
#include "plate/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  plate::Console console(in, out);
  try {
    lamcalc::run_lamcalc(console);
  } catch (const plate::InputError&) {
  }
  const std::string report = out.str();
  if (report.find("inf") != std::string::npos || report.find("nan") != std::string::npos ||
      report.find("****") != std::string::npos) {
    std::abort();
  }
  return 0;
}
