// Fuzz target: a laminate file of arbitrary bytes, read and analysed as the laminate
// program does. A refusal (FileError, AnalysisError) is the expected end of most inputs;
// anything else (another exception, a crash, a sanitizer report, a refusal that says the
// text is not TOML without saying where) is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clt/analysis_error.h"
#include "clt_file/laminate_file.h"

namespace {

// Larger analyses are the business of the program's size limit, not of the reader: the
// fuzzer would only slow down on them.
constexpr std::size_t kMaxPlyCases = 20000;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const clt::LaminateFile file = clt::read_laminate_file(text, "fuzz.toml");
    // What the reader promises of a file it accepts.
    check(!file.laminate.plies.empty());
    check(file.load_case_at.size() == file.load_cases.size());
    check(file.laminate_at.line >= 1);
    for (const clt::Ply& ply : file.laminate.plies) {
      check(ply.material < file.laminate.materials.size());
      check(ply.thickness > 0);
    }
    const std::size_t cases = file.load_cases.empty() ? 1 : file.load_cases.size();
    if (file.laminate.plies.size() * cases <= kMaxPlyCases) {
      const clt::Analysis analysis = clt::analyse_file(file);
      check(analysis.cases.size() == file.load_cases.size());
    }
  } catch (const clt::FileError& e) {
    const std::string_view what = e.what();
    // A refusal of the text itself always has its place.
    if (what.starts_with("not valid TOML")) check(e.where().line >= 1 && e.where().column >= 1);
  } catch (const clt::AnalysisError&) {
  }
  return 0;
}
