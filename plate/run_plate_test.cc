#include "plate/run_plate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "plate/report_reference.h"

namespace plate {
namespace {

namespace fs = std::filesystem;
using clt::InputError;
using console::Console;
namespace ref = clt::reference;

struct RunResult {
  std::string output;
  bool refused = false;
  std::string message;
};

RunResult run(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  Console console(in, out);
  RunResult r;
  try {
    EXPECT_EQ(run_plate(console), 0);
  } catch (const InputError& e) {
    r.refused = true;
    r.message = e.what();
  }
  r.output = out.str();
  return r;
}

// Every deck of the test data and of the examples: NAME.in with NAME.out (a complete
// report) or NAME.status (a refused run).
std::vector<fs::path> decks() {
  std::vector<fs::path> found;
  for (const char* dir : {TESTDATA_DIR, EXAMPLES_DIR}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const fs::path p = entry.path();
      if (p.extension() == ".in") found.push_back(p);
    }
  }
  return found;
}

bool is_plate_deck(const fs::path& p) {
  // Examples of the other programs start with their name.
  const std::string stem = p.stem().string();
  for (const char* other : {"thermlam", "viscolam", "lamcalc"}) {
    if (stem.rfind(other, 0) == 0) return false;
  }
  return true;
}

TEST(WholeRuns, EveryDeckReproducesItsReportOrIsRefused) {
  int checked = 0;
  for (const fs::path& deck : decks()) {
    if (!is_plate_deck(deck)) continue;
    SCOPED_TRACE(deck.string());
    const RunResult r = run(ref::read_file(deck.string()));
    const fs::path out = fs::path(deck).replace_extension(".out");
    const fs::path status = fs::path(deck).replace_extension(".status");
    if (fs::exists(status)) {
      EXPECT_TRUE(r.refused) << "a bad-input deck ran to the end";
      EXPECT_FALSE(r.message.empty());
    } else {
      EXPECT_FALSE(r.refused) << r.message;
    }
    if (fs::exists(out)) {
      EXPECT_EQ(r.output, ref::read_file(out.string()));
    }
    EXPECT_EQ(r.output.find("nan"), std::string::npos);
    EXPECT_EQ(r.output.find("inf"), std::string::npos);
    EXPECT_EQ(r.output.find("****"), std::string::npos);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no decks found";
}

// The numbers of every complete report against the independent double-precision analysis.
TEST(WholeRuns, ReportsAgreeWithAnIndependentAnalysis) {
  for (const fs::path& deck : decks()) {
    if (!is_plate_deck(deck) || fs::exists(fs::path(deck).replace_extension(".status"))) continue;
    SCOPED_TRACE(deck.string());
    const std::string input = ref::read_file(deck.string());
    const ref::Report printed = ref::parse_report(run(input).output);
    const ref::Analysis expected = ref::analyse(ref::parse_deck(input));
    for (const std::string& problem : ref::compare(printed, expected)) ADD_FAILURE() << problem;
  }
}

// The comparison above must be able to fail: one altered digit is found and named.
TEST(WholeRuns, ComparisonCatchesOneWrongDigit) {
  const std::string input = ref::read_file(EXAMPLES_DIR "/cross_ply.in");
  const ref::Analysis expected = ref::analyse(ref::parse_deck(input));
  ref::Report printed = ref::parse_report(run(input).output);
  ASSERT_TRUE(ref::compare(printed, expected).empty());
  printed.ply_stresses[2][0] *= 1.002;
  const auto problems = ref::compare(printed, expected);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("ply stresses value 6"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace plate
