// viscolam's own checks: its refusals, plies of one kind, and the pause of a singular
// laminate. (Every deck's report, status and numbers are checked in tests/decks_test.cc.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/programs.h"

namespace viscolam {
namespace {

using laminate_tests::Program;
using laminate_tests::ProgramRun;
using laminate_tests::read_file;

ProgramRun run(const std::string& input) {
  return laminate_tests::run_program(Program::kViscolam, input);
}

struct RefusalCase {
  const char* deck;
  const char* message;  // a part of the refusal's text
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.deck; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesWhatWasRefused) {
  const ProgramRun result = run(read_file(
      laminate_tests::source_path("viscolam/testdata/" + std::string(GetParam().deck) + ".in")));
  EXPECT_TRUE(result.refused);
  EXPECT_NE(result.message.find(GetParam().message), std::string::npos) << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"singular_no_plies", "the laminate stiffness matrix cannot be inverted"},
        RefusalCase{"singular_ply_compliance", "the compliance S-bar of ply 1"},
        RefusalCase{"relaxation_time_zero", "relaxation time of 0"},
        RefusalCase{"relaxation_time_too_small", "tau/100 rounds to 0"},
        RefusalCase{"relaxation_time_too_large", "relaxation time 1e+37 is too large"},
        RefusalCase{"undefined_material_set", "ply 1 names material set 2"},
        RefusalCase{"zero_fibre_modulus", "fibre modulus of 0"},
        RefusalCase{"end_of_input", "end of input"},
        RefusalCase{"unreadable_reply", "\"fast\" to \"Enter creep fraction:\" is not a real"}),
    [](const auto& row) { return std::string(row.param.deck); });

// Plies of one kind (material set and angle) are formed once and share their matrices
// through the elastic stage and the creep history: a laminate that repeats its plies
// reports what the same laminate reports when every ply has a set of its own with the
// same numbers, from the stiffness report to the last history row.
TEST(RunViscolam, PliesOfOneKindReportAsPliesOfTheirOwn) {
  const std::string materials[] = {"141000\n9400\n0.3\n4600\n0.125\n0.15\n",
                                   "45000\n12000\n0.28\n5500\n0.2\n0.3\n"};
  const std::pair<int, const char*> plies[] = {{1, "0"},   {1, "45"}, {2, "30"},  {1, "45"},
                                               {1, "0"},   {2, "30"}, {2, "-30"}, {1, "0"},
                                               {2, "-30"}, {1, "45"}};
  const std::string loads_and_tau = "100\n-50\n25\n10\n-5\n2.5\n10\n";
  std::string shared = materials[0] + materials[1] + "-1\n";
  std::string own;
  for (const auto& [set, angle] : plies) {
    shared += std::to_string(set) + "\n" + angle + "\n";
    own += materials[set - 1];
  }
  // Ten sets fill the table: the dialogue ends by itself.
  for (std::size_t k = 0; k < std::size(plies); ++k) {
    own += std::to_string(k + 1) + "\n" + plies[k].second + "\n";
  }
  shared += "-1\n" + loads_and_tau;
  own += "-1\n" + loads_and_tau;
  const ProgramRun a = run(shared), b = run(own);
  ASSERT_EQ(a.exit_status, 0) << a.message;
  ASSERT_EQ(b.exit_status, 0) << b.message;
  const std::size_t from_a = a.out.find("laminate stiffness matrix");
  const std::size_t from_b = b.out.find("laminate stiffness matrix");
  ASSERT_NE(from_a, std::string::npos);
  ASSERT_NE(from_b, std::string::npos);
  EXPECT_EQ(a.out.substr(from_a), b.out.substr(from_b));
  EXPECT_GT(std::count(a.out.begin() + from_a, a.out.end(), '\n'), 40);
}

TEST(RunViscolam, SingularLaminatePausesAfterTheStiffnessReportAndEndsThere) {
  const ProgramRun result = run("-1\n-1\n  ls -l  \n");
  const std::string tail =
      "\r\n      .0000E+00   .0000E+00   .0000E+00     .0000E+00   .0000E+00"
      "   .0000E+00\r\nSingular matrix.";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_NE(result.message.find("no plies"), std::string::npos) << result.message;
}

TEST(RunViscolam, HandsThePauseReplyToTheInterpreter) {
  const ProgramRun result = run("-1\n-1\n  ls -l  \n");
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(result.commands, std::vector<std::string>{"  ls -l"});
}

}  // namespace
}  // namespace viscolam
