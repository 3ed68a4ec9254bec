// The fuzz targets' input: the console reads the fuzzer's bytes through the same buffer
// as the programs read standard input, handed over in pieces of 1 to 13 bytes so that
// values and lines straddle the refills of the buffer.
#ifndef FUZZ_CHUNKED_INPUT_H_
#define FUZZ_CHUNKED_INPUT_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

#include "console/console.h"

class ChunkedInput : public console::ConsoleInput {
 public:
  explicit ChunkedInput(std::string_view data) : data_(data) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, data_.size(), std::size_t{1} + calls_++ % 13});
    std::copy_n(data_.data(), n, buffer);
    data_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view data_;
  std::size_t calls_ = 0;
};

// A console reading `data` and writing to `out` as a program's console on descriptors
// does: output held back until a read waits, much is buffered, or flush.
inline console::Console fuzz_console(const std::uint8_t* data, std::size_t size, std::ostream& out,
                                     console::LineBreaks line_breaks) {
  return console::Console(
      std::make_unique<ChunkedInput>(std::string_view(reinterpret_cast<const char*>(data), size)),
      std::make_unique<console::StreamOutput>(out), console::Console::kDescriptorHold, line_breaks);
}

#endif  // FUZZ_CHUNKED_INPUT_H_
