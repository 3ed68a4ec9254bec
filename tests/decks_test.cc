// Every committed deck of every program, run in-process: its report byte for byte and its
// exit status, and every report that reaches the strains against the independent
// double-precision analysis (tests/support/reference.h), creep history included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/report.h"

namespace {

using laminate_tests::DeckFile;
using laminate_tests::Program;
using laminate_tests::read_file;
namespace ref = laminate_tests::reference;

struct ProgramDeck {
  Program program;
  DeckFile deck;
};
void PrintTo(const ProgramDeck& d, std::ostream* os) { *os << d.deck.input.string(); }

std::vector<ProgramDeck> all(std::vector<DeckFile> (*decks)(Program)) {
  std::vector<ProgramDeck> rows;
  for (Program p : laminate_tests::kPrograms) {
    for (DeckFile& d : decks(p)) rows.push_back({p, std::move(d)});
  }
  return rows;
}

std::string row_name(const testing::TestParamInfo<ProgramDeck>& row) {
  return std::string(laminate_tests::program_name(row.param.program)) + "_" + row.param.deck.name;
}

class DeckTest : public testing::TestWithParam<ProgramDeck> {};

// NAME.in gives NAME.out and the status of NAME.status (refused input or a stop after a
// library report), or 0.
TEST_P(DeckTest, ReproducesItsReportAndStatus) {
  const DeckFile& deck = GetParam().deck;
  const laminate_tests::ProgramRun r =
      laminate_tests::run_program(GetParam().program, read_file(deck.input));
  EXPECT_EQ(r.exit_status, deck.status()) << r.message;
  // A message for standard error exactly when the run fails.
  EXPECT_EQ(r.message.empty(), r.exit_status == 0) << r.message;
  if (std::filesystem::exists(deck.output())) {
    EXPECT_EQ(r.out, read_file(deck.output()));
  } else {
    EXPECT_TRUE(deck.failing()) << "a complete run needs its NAME.out";
  }
  for (const char* bad : {"nan", "inf", "****"}) {
    EXPECT_EQ(r.out.find(bad), std::string::npos) << "printed " << bad;
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckTest, testing::ValuesIn(all(laminate_tests::program_decks)),
                         row_name);

class ReportTest : public testing::TestWithParam<ProgramDeck> {};

TEST_P(ReportTest, AgreesWithTheIndependentAnalysis) {
  const DeckFile& deck = GetParam().deck;
  ref::Analysis expected = ref::analyse(
      ref::parse_deck(read_file(deck.input), laminate_tests::deck_shape(GetParam().program)));
  // A refused run ends before its history (a relaxation time refused once the elastic
  // report stands): there is none to compare.
  if (deck.failing()) expected.history.clear();
  const laminate_tests::Report printed = laminate_tests::parse_report(read_file(deck.output()));
  for (const std::string& problem : laminate_tests::compare(printed, expected)) {
    ADD_FAILURE() << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, ReportTest, testing::ValuesIn(all(laminate_tests::analysed_decks)),
                         row_name);

// The comparison must be able to fail: one altered digit, in a ply stress and in a creep
// strain, is found and named.
TEST(ReportComparison, CatchesOneWrongDigit) {
  const std::string input = read_file(laminate_tests::source_path("examples/viscolam_creep.in"));
  const ref::Analysis expected =
      ref::analyse(ref::parse_deck(input, laminate_tests::deck_shape(Program::kViscolam)));
  const laminate_tests::Report intact =
      laminate_tests::parse_report(laminate_tests::run_program(Program::kViscolam, input).out);
  ASSERT_TRUE(laminate_tests::compare(intact, expected).empty());
  ASSERT_GT(intact.history.size(), 6u);

  laminate_tests::Report printed = intact;
  printed.ply_stresses[2][0] *= 1.002;
  auto problems = laminate_tests::compare(printed, expected);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("ply 3 stress 1:", 0), 0u) << problems[0];

  printed = intact;
  printed.history[6][3] *= 1.002;
  problems = laminate_tests::compare(printed, expected);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("history row 7 X3:", 0), 0u) << problems[0];

  printed = intact;
  printed.history.pop_back();
  EXPECT_FALSE(laminate_tests::compare(printed, expected).empty()) << "a missing history row";
}

}  // namespace
