// The published laminates (tests/support/published_laminates.h, the table the
// double-precision core is held to as well) run whole through each of the four programs
// (thermlam with no temperature difference unless the case is thermal, viscolam without
// creep, of whose report only the elastic part is compared). Every printed value that the
// source publishes must agree with it within the published rounding.
//
// Tolerance of each value: half a unit of the last digit the source prints (its
// rounding), plus half a unit of the fourth digit that our report prints (ours, .ddddE+ee),
// nothing more; a value derived from published ones (a mean of two faces, a rotation)
// carries the rounding of the values it is made of. The published values that lamination
// theory does not give from their sources' own inputs are marked in the table, with the
// reason, and held to the independent double-precision analysis instead
// (tests/support/reference.h). Values the programs do not print (face stresses, a ply's
// Q-bar, engineering constants) are left to the core's path.
//
// Ply stresses are printed at each ply's mid-surface; where a source gives face values,
// the mid-surface value is the mean of its two faces, since stress is linear through a
// ply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/published_laminates.h"
#include "tests/support/report.h"

namespace {

namespace ref = laminate_tests::reference;
namespace pub = laminate_tests::published;
using laminate_tests::Program;
using pub::Check;
using pub::PublishedCase;
using pub::Quantity;

// Half a unit of the fourth digit of a value that our report printed as .ddddE+ee.
double half_unit_of_fourth_digit(double printed) {
  if (printed == 0) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.3e", printed);  // the same four digits, d.ddde+xx
  return 0.5 * std::pow(10.0, std::atoi(std::strchr(text, 'e') + 1) - 3);
}

// The value of a check (of a quantity the programs print) in a printed report or in the
// independent analysis.
template <typename Numbers>
double value_of(const Numbers& r, const Check& c) {
  switch (c.quantity) {
    case Quantity::kStiffness:
      return r.stiffness[c.index];
    case Quantity::kCompliance:
      return r.compliance[c.index];
    case Quantity::kStrain:
      return r.strains[c.index];
    case Quantity::kStress:
      return r.ply_stresses[c.index / 3][c.index % 3];
    default:
      break;
  }
  ADD_FAILURE() << c.label << " is not printed by the programs";
  return 0;
}

// Whether the programs print any value of a case.
bool has_printed_values(const PublishedCase& c) {
  for (const Check& check : c.checks) {
    if (pub::printed_by_programs(check.quantity)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Each program on each case

struct Row {
  Program program;
  const PublishedCase* laminate;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << laminate_tests::program_name(row.program) << " " << row.laminate->name;
}

std::vector<Row> rows() {
  std::vector<Row> all;
  for (Program p : {Program::kPlate, Program::kThermlam, Program::kViscolam, Program::kLamcalc}) {
    for (const PublishedCase& c : pub::cases()) {
      if (has_printed_values(c) && (!c.thermal || p == Program::kThermlam)) all.push_back({p, &c});
    }
  }
  return all;
}

std::string row_name(const testing::TestParamInfo<Row>& info) {
  std::string program = laminate_tests::program_name(info.param.program);
  program[0] = static_cast<char>(program[0] - 'a' + 'A');
  return program + "_" + info.param.laminate->name;
}

std::string number(double v) {
  std::ostringstream s;
  s << std::setprecision(7) << v;
  return s.str();
}

// The comparison, apart so that it can be shown to fail. A value marked not reproduced
// must also still differ from the source, so that the mark cannot outlive its reason.
std::vector<std::string> disagreements(const laminate_tests::Report& report,
                                       const PublishedCase& c) {
  const ref::Analysis independent = ref::analyse(c.deck);
  std::vector<std::string> bad;
  for (const Check& check : c.checks) {
    if (!pub::printed_by_programs(check.quantity)) continue;
    const double printed = value_of(report, check);
    const double tolerance = check.expected.half_unit + half_unit_of_fourth_digit(printed);
    // Published decimals are not exact in binary: one part in 10^9 of slack, no more.
    auto within = [&](double expected) {
      return std::fabs(printed - expected) <= tolerance * (1 + 1e-9);
    };
    const std::string line = check.label + ": printed " + number(printed) + ", published " +
                             number(check.expected.value) + " +- " + number(tolerance);
    if (check.not_reproduced.empty()) {
      if (!within(check.expected.value)) bad.push_back(line);
    } else if (!within(value_of(independent, check))) {
      bad.push_back(line + ", independent analysis " + number(value_of(independent, check)) + " (" +
                    check.not_reproduced + ")");
    } else if (within(check.expected.value)) {
      bad.push_back(line + ": reproduced after all, drop the mark \"" + check.not_reproduced +
                    "\"");
    }
  }
  return bad;
}

laminate_tests::ProgramRun run(const Row& row) {
  const std::string deck = laminate_tests::program_deck(row.laminate->deck, row.program);
  return laminate_tests::run_program(row.program, deck);
}

class PublishedLaminateTest : public testing::TestWithParam<Row> {};

TEST_P(PublishedLaminateTest, PrintsThePublishedValues) {
  const Row& row = GetParam();
  SCOPED_TRACE(row.laminate->source);
  const laminate_tests::ProgramRun r = run(row);
  ASSERT_EQ(r.exit_status, 0);
  ASSERT_TRUE(r.commands.empty()) << "a regular laminate paused";
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos);
  const laminate_tests::Report report = laminate_tests::parse_report(r.out);
  ASSERT_TRUE(report.has_compliance);
  ASSERT_TRUE(report.has_strains);
  ASSERT_EQ(report.ply_stresses.size(), row.laminate->deck.plies.size());
  for (const std::string& problem : disagreements(report, *row.laminate)) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, PublishedLaminateTest, testing::ValuesIn(rows()), row_name);

// The comparison can fail: a glass/epoxy whose transverse modulus is typed 1 % high moves
// Berthelot's A22 (51.277e3) by about 1 %, far outside its tolerance, in every program.
TEST(PublishedLaminates, ADeckOnePercentOffIsCaught) {
  PublishedCase altered = pub::find_case("BerthelotUnequalPlies");
  for (ref::Material& m : altered.deck.sets) m.e2 *= 1.01;
  for (Program p : {Program::kPlate, Program::kThermlam, Program::kViscolam, Program::kLamcalc}) {
    SCOPED_TRACE(laminate_tests::program_name(p));
    const std::vector<std::string> bad =
        disagreements(laminate_tests::parse_report(run({p, &altered}).out), altered);
    bool a22 = false;
    for (const std::string& problem : bad) a22 = a22 || problem.rfind("stiffness(2,2):", 0) == 0;
    EXPECT_TRUE(a22) << "A22 of a transverse modulus 1 % high was not caught";
  }
}

// The committed decks that carry these laminates describe them reply for reply.
struct CommittedDeck {
  const char* name;
  const char* path;  // from the source root
  Program program;   // whose dialogue the deck answers
  const char* laminate;
};

void PrintTo(const CommittedDeck& d, std::ostream* os) { *os << d.path; }

class CommittedDeckTest : public testing::TestWithParam<CommittedDeck> {};

TEST_P(CommittedDeckTest, IsThePublishedLaminate) {
  const CommittedDeck& d = GetParam();
  const PublishedCase* c = &pub::find_case(d.laminate);
  const ref::Deck deck =
      ref::parse_deck(laminate_tests::read_file(laminate_tests::source_path(d.path)),
                      laminate_tests::deck_shape(d.program));
  EXPECT_EQ(deck.delta_t, c->deck.delta_t);
  ASSERT_EQ(deck.sets.size(), c->deck.sets.size());
  for (std::size_t i = 0; i < deck.sets.size(); ++i) {
    const ref::Material &a = deck.sets[i], &b = c->deck.sets[i];
    EXPECT_TRUE(a.e1 == b.e1 && a.e2 == b.e2 && a.nu12 == b.nu12 && a.g12 == b.g12 &&
                a.thickness == b.thickness && a.alpha1 == b.alpha1 && a.alpha2 == b.alpha2)
        << "set " << i + 1;
  }
  ASSERT_EQ(deck.plies.size(), c->deck.plies.size());
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    EXPECT_EQ(deck.plies[k].set, c->deck.plies[k].set) << "ply " << k + 1;
    EXPECT_EQ(deck.plies[k].angle, c->deck.plies[k].angle) << "ply " << k + 1;
  }
  EXPECT_EQ(deck.loads, c->deck.loads);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Decks, CommittedDeckTest,
    testing::Values(
        CommittedDeck{"PlateBerthelot", "plate/testdata/berthelot_unequal_plies.in",
                      Program::kPlate, "BerthelotUnequalPlies"},
        CommittedDeck{"PlateCap", "plate/testdata/angle_ply_unsymmetric.in", Program::kPlate,
                      "CapUnsymmetricAnglePly"},
        CommittedDeck{"ExampleQuasiIsotropic", "examples/quasi_isotropic.in", Program::kPlate,
                      "AerospatialeC6TwentyPlies"},
        CommittedDeck{"ExampleLamcalcTwoMaterials", "examples/lamcalc_two_materials.in",
                      Program::kLamcalc, "BerthelotUnequalPlies"},
        CommittedDeck{"ExampleThermlamCooldown", "examples/thermlam_cooldown.in",
                      Program::kThermlam, "AerospatialeV93Cooldown"}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
