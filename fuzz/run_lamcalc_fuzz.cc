// Fuzz target: a whole lamcalc run driven by arbitrary replies (a run may also end on the
// library's report).
#include "fuzz/whole_run_fuzz.h"
#include "lamcalc/run_lamcalc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_whole_run(data, size, console::LineBreaks::kInFront,
                        [](console::Console& console) { lamcalc::run_lamcalc(console); });
}
