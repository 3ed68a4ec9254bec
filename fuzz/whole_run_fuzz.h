// The check shared by the whole-run fuzz targets: a run on arbitrary replies either
// completes or raises the input error, and its report never shows inf, nan or a field of
// asterisks; anything else aborts, which the fuzzer reports with the input.
#ifndef FUZZ_WHOLE_RUN_FUZZ_H_
#define FUZZ_WHOLE_RUN_FUZZ_H_

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/console.h"
#include "fuzz/chunked_input.h"

template <typename Run>
int fuzz_whole_run(const std::uint8_t* data, std::size_t size, console::LineBreaks line_breaks,
                   Run run) {
  std::ostringstream out;
  console::Console console = fuzz_console(data, size, out, line_breaks);
  try {
    run(console);
  } catch (const clt_legacy::InputError&) {
  }
  console.flush();
  const std::string report = out.str();
  for (const char* bad : {"inf", "nan", "****"}) {
    if (report.find(bad) != std::string::npos) std::abort();
  }
  return 0;
}

#endif  // FUZZ_WHOLE_RUN_FUZZ_H_
