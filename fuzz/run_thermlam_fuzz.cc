// Fuzz target: a whole thermlam run driven by arbitrary replies, with the line-break rule
// of redirected input.
#include "fuzz/whole_run_fuzz.h"
#include "thermlam/run_thermlam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_whole_run(data, size, console::LineBreaks::kWhileLineOpen,
                        [](console::Console& console) { thermlam::run_thermlam(console); });
}
