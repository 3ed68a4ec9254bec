// Fuzz target: free-form reads of reals and integers from arbitrary reply lines. Every
// read either returns a finite value or raises the input error; nothing else may happen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/console.h"
#include "fuzz/chunked_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int kind = 0; kind < 2; ++kind) {
    std::ostringstream out;
    console::Console console = fuzz_console(data, size, out, console::LineBreaks::kInFront);
    try {
      for (int i = 0; i < 64; ++i) {
        if (kind == 0) {
          if (!std::isfinite(console.read_real())) std::abort();
        } else {
          console.read_int();
        }
      }
    } catch (const clt_legacy::InputError&) {
    }
  }
  return 0;
}
