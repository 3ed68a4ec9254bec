// Fuzz target: free-form reads of reals and integers from arbitrary reply lines. Every
// read either returns a finite value or raises the input error; nothing else may happen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (int kind = 0; kind < 2; ++kind) {
    std::istringstream in(input);
    std::ostringstream out;
    console::Console console(in, out);
    try {
      for (int i = 0; i < 64; ++i) {
        if (kind == 0) {
          if (!std::isfinite(console.read_real())) std::abort();
        } else {
          console.read_int();
        }
      }
    } catch (const clt::InputError&) {
    }
  }
  return 0;
}
