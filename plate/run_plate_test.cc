// Whole runs of plate: every deck of its own and of its examples.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs.h"
#include "tests/support/report.h"

namespace plate {
namespace {

using laminate_tests::DeckFile;
using laminate_tests::Program;
using laminate_tests::read_file;
using laminate_tests::run_program;
namespace ref = laminate_tests::reference;

class PlateDeckTest : public testing::TestWithParam<DeckFile> {};

// NAME.in with NAME.out (a complete report) or NAME.status (a refused run).
TEST_P(PlateDeckTest, ReproducesItsReportOrIsRefused) {
  const DeckFile& deck = GetParam();
  const laminate_tests::ProgramRun r = run_program(Program::kPlate, read_file(deck.input));
  // A refusal must also carry a message, while a complete run must exit with 0.
  if (deck.refused()) {
    EXPECT_TRUE(r.refused) << "a bad-input deck ran to the end";
    EXPECT_FALSE(r.message.empty());
  } else {
    EXPECT_FALSE(r.refused) << r.message;
    EXPECT_EQ(r.exit_status, 0);
  }
  EXPECT_EQ(r.exit_status, deck.status());
  // The whole output has to match character for character, so any change in wording or spacing
  // needs a new expected file.
  if (std::filesystem::exists(deck.output())) {
    EXPECT_EQ(r.out, read_file(deck.output()));
  }
  // These searches also cover what a refused run wrote before it stopped. They look at the whole
  // text, so a prompt containing "inf", as in "information", would fail too. Asterisks are what a
  // Fortran field prints when its number does not fit.
  EXPECT_EQ(r.out.find("nan"), std::string::npos);
  EXPECT_EQ(r.out.find("inf"), std::string::npos);
  EXPECT_EQ(r.out.find("****"), std::string::npos);
}

// The numbers of every complete report against the independent double-precision analysis.
class PlateReportTest : public testing::TestWithParam<DeckFile> {};

TEST_P(PlateReportTest, AgreesWithAnIndependentAnalysis) {
  const DeckFile& deck = GetParam();
  const std::string input = read_file(deck.input);
  const laminate_tests::Report printed =
      laminate_tests::parse_report(run_program(Program::kPlate, input).out);
  const ref::Analysis expected =
      ref::analyse(ref::parse_deck(input, laminate_tests::deck_shape(Program::kPlate)));
  // Each disagreement is its own failure, so one run lists them all.
  for (const std::string& problem : laminate_tests::compare(printed, expected)) {
    ADD_FAILURE() << problem;
  }
}

// The deck name becomes part of the test name, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Decks, PlateDeckTest,
                         testing::ValuesIn(laminate_tests::program_decks(Program::kPlate)),
                         [](const auto& row) { return row.param.name; });
INSTANTIATE_TEST_SUITE_P(Decks, PlateReportTest,
                         testing::ValuesIn(laminate_tests::analysed_decks(Program::kPlate)),
                         [](const auto& row) { return row.param.name; });

// The comparison above must be able to fail: one altered digit is found and named.
TEST(PlateReference, ComparisonCatchesOneWrongDigit) {
  const std::string input = read_file(laminate_tests::source_path("examples/cross_ply.in"));
  const ref::Analysis expected = ref::analyse(ref::parse_deck(input));
  laminate_tests::Report printed =
      laminate_tests::parse_report(run_program(Program::kPlate, input).out);
  // The unaltered report must agree first, or a later problem could not be put down to the altered
  // value.
  ASSERT_TRUE(laminate_tests::compare(printed, expected).empty());
  // Indices count from 0 and the message from 1, so this is stress 1 of ply 3, raised by 0.2
  // percent.
  printed.ply_stresses[2][0] *= 1.002;
  const auto problems = laminate_tests::compare(printed, expected);
  // Exactly one problem shows that the other values are not blamed, and makes problems[0] valid
  // below.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("ply 3 stress 1"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace plate
