// Fuzz target: format texts parsed and rendered with arbitrary reals and integers. A text
// outside the notation is refused with std::invalid_argument; a rendered field never
// exceeds its width and never shows inf or nan; a write stays within the format's size
// bound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/fortran_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  float value;
  std::int32_t integer;
  std::memcpy(&value, data, 4);
  std::memcpy(&integer, data + 4, 4);
  const std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);
  for (int width = 1; width <= 14; ++width) {
    const std::string e = console::render_exponent(value, width, 4);
    if (static_cast<int>(e.size()) != width) std::abort();
    if (e.find("inf") != std::string::npos || e.find("nan") != std::string::npos) std::abort();
    if (static_cast<int>(console::render_integer(integer, width).size()) != width) std::abort();
  }
  try {
    const console::Format format(text);
    // Guard against huge repeat counts or blank runs exhausting memory.
    std::size_t columns = 0;
    for (const auto& item : format.items()) {
      columns += static_cast<std::size_t>(item.width) * static_cast<std::size_t>(item.repeat);
    }
    if (columns > (1u << 20)) return 0;
    // One write renders at most the format's size bound, two characters per record
    // included (the console reserves that much before it renders). Values that do not
    // match the format are a programming error (std::logic_error), not a state to check.
    auto check = [&](std::initializer_list<console::FormatValue> values) {
      try {
        std::size_t rendered = 0;
        for (const std::string& record : console::render_records(format, values)) {
          rendered += record.size() + 2;
        }
        if (rendered > format.size_bound()) std::abort();
      } catch (const std::logic_error&) {
      }
    };
    check({value, value, value});
    check({integer});
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
