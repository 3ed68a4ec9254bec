// Fuzz target: a whole plate run driven by arbitrary replies.
#include "fuzz/whole_run_fuzz.h"
#include "plate/run_plate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_whole_run(data, size, console::LineBreaks::kInFront,
                        [](console::Console& console) { plate::run_plate(console); });
}
