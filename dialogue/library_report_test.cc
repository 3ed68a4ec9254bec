/*
 * Checks the texts reported for the statuses of a LINRG inversion: how they break into records,
 * how the reciprocal condition number is printed, and what reaches a console. The layout tests
 * compare linrg_report's records with a hand-written list, then check the width and break rules on
 * the same records. The last test sends results through write_linrg_report into a string stream
 * and also checks its return value, which tells whether the run ends.
 */
#include "dialogue/library_report.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

namespace dialogue {
namespace {

// ---------------------------------------------------------------------------------------
// Report layout

struct ReportCase {
  const char* name;
  LinrgResult result;
  // Appears in the expected text of the workspace case alone ("N = 6"); the other texts do not
  // change with it.
  int n;
  std::vector<std::string> records;  // each with its carriage-control blank
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportLayoutTest : public testing::TestWithParam<ReportCase> {};

// The records written out by hand from the report texts: the first record holds at most
// 59 characters after " ERROR", a continuation at most 64 after its 14-character lead,
// each break at the last blank that fits.
INSTANTIATE_TEST_SUITE_P(
    Linrg, ReportLayoutTest,
    testing::Values(
        ReportCase{"FatalSingular",
                   {LinrgStatus::kSingular, 0},
                   6,
                   {" ",
                    " *** FATAL    ERROR 2 from LINRG.  The input matrix is singular.  Some of "
                    "the",
                    " ***          diagonal elements of the upper triangular matrix U of the LU",
                    " ***          factorization are close to zero."}},
        ReportCase{"WarningWithRcond",
                   {LinrgStatus::kIllConditioned, 2.24359e-08f},
                   6,
                   {" ", " *** WARNING  ERROR 1 from LINRG.  The matrix is too ill-conditioned. An",
                    " ***          estimate of the reciprocal of its L1 condition number is "
                    "RCOND =",
                    " ***          2.243590E-08.  The inverse might not be accurate."}},
        ReportCase{"WarningWithZeroRcond",
                   {LinrgStatus::kIllConditioned, 0},
                   3,
                   {" ", " *** WARNING  ERROR 1 from LINRG.  The matrix is too ill-conditioned. An",
                    " ***          estimate of the reciprocal of its L1 condition number is "
                    "RCOND =",
                    " ***          .000000E+00.  The inverse might not be accurate."}},
        ReportCase{"TerminalWorkspace",
                   {LinrgStatus::kNoWorkspace, 0},
                   6,
                   {" ",
                    " *** TERMINAL ERROR 2 from LINRG.  The required storage cannot be "
                    "allocated.",
                    " ***          The workspace is based on N, where N = 6."}},
        ReportCase{"NoneForARegularMatrix", {LinrgStatus::kInverted, 0.5f}, 3, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(ReportLayoutTest, RecordsAndBreaks) {
  const ReportCase& c = GetParam();
  const std::vector<std::string> records = linrg_report(c.result, c.n);
  // EXPECT rather than ASSERT: the rules below are still checked when the list differs.
  EXPECT_EQ(records, c.records);

  // The rules themselves, record by record: no record beyond 78 characters, and no break
  // before a word that would still have fitted after one blank.
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_LE(records[i].size(), 78u) << "record " << i;
    if (i >= 2) {
      EXPECT_EQ(records[i].substr(0, 14), " ***          ") << "record " << i;
      // A blank here would mean that the blank at the break was carried into the continuation.
      EXPECT_NE(records[i][14], ' ') << "record " << i;
    }
    // Record 0 is the empty record and the last one has no follower, so neither has a break to
    // judge.
    if (i >= 1 && i + 1 < records.size()) {
      const std::string& next = records[i + 1];
      // Length of the next record's first word, from index 14 to the following blank or the
      // record's end. In WarningWithRcond the word is "estimate": the blank is at 22, so the
      // length is 8, and 72 characters + 1 + 8 = 81 would not fit in 78.
      const std::size_t word =
          next.find(' ', 14) == std::string::npos ? next.size() - 14 : next.find(' ', 14) - 14;
      EXPECT_GT(records[i].size() + 1 + word, 78u) << "record " << i << " breaks too early";
    }
  }
}

struct RcondCase {
  const char* name;
  Real rcond;
  const char* text;
};

class RcondTextTest : public testing::TestWithParam<RcondCase> {};

// Seven significant digits are expected, except that zero has no digit before the point. In
// RoundsUp the digits round up to 10.00000E-09, so the carry has to raise the exponent to -08.
INSTANTIATE_TEST_SUITE_P(Linrg, RcondTextTest,
                         testing::Values(RcondCase{"Zero", 0.0f, ".000000E+00"},
                                         RcondCase{"Threshold", FLT_EPSILON, "1.192093E-07"},
                                         RcondCase{"SmallestNormal", FLT_MIN, "1.175494E-38"},
                                         RcondCase{"RoundsUp", 9.9999997e-9f, "1.000000E-08"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(RcondTextTest, OneDigitBeforeThePoint) {
  EXPECT_EQ(rcond_text(GetParam().rcond), GetParam().text);
}

TEST(LinrgReport, WrittenAsRecordsAndTellsWhetherTheRunEnds) {
  struct Row {
    LinrgResult result;
    // False for kNotFinite and kInvalidCall too, so a false return does not prove that there is an
    // inverse.
    bool ends;
    // Has no carriage-control blank, which is not part of the console's output; nullptr means that
    // nothing may be written.
    const char* first_line;
  };
  for (const Row& row : {Row{{LinrgStatus::kSingular, 0}, true, "*** FATAL    ERROR 2"},
                         Row{{LinrgStatus::kNoWorkspace, 0}, true, "*** TERMINAL ERROR 2"},
                         Row{{LinrgStatus::kIllConditioned, 1e-9f}, false, "*** WARNING  ERROR 1"},
                         Row{{LinrgStatus::kInverted, 1}, false, nullptr},
                         Row{{LinrgStatus::kNotFinite, 0}, false, nullptr},
                         Row{{LinrgStatus::kInvalidCall, 0}, false, nullptr}}) {
    // New streams for each row, so that `out` holds this row's report alone.
    std::istringstream in;
    std::ostringstream out;
    console::Console console(in, out);
    EXPECT_EQ(write_linrg_report(console, row.result, 6), row.ends);
    if (row.first_line == nullptr) {
      EXPECT_EQ(out.str(), "");
    } else {
      // An empty record, then the report's first line, each after its line break.
      EXPECT_EQ(out.str().substr(0, 24), std::string("\r\n\r\n") + row.first_line);
    }
  }
}

}  // namespace
}  // namespace dialogue
