// lamcalc's own checks: two published laminates, agreement with plate to the last printed
// digit, and the library's reports. (Every deck's report, status and numbers are checked
// in tests/decks_test.cc.)
#include "lamcalc/run_lamcalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/report.h"

namespace lamcalc {
namespace {

using laminate_tests::Program;
using laminate_tests::ProgramRun;
using laminate_tests::read_file;
using laminate_tests::Report;
namespace ref = laminate_tests::reference;

ProgramRun run_lamcalc_on(const std::string& deck) {
  return laminate_tests::run_program(Program::kLamcalc, deck);
}

std::string testdata(const std::string& name) {
  return read_file(laminate_tests::source_path("lamcalc/testdata/" + name + ".in"));
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + what.size())) {
    ++n;
  }
  return n;
}

using laminate_tests::last_digit_unit;

// ---------------------------------------------------------------------------------------
// Laminates

ref::Material material(double e1, double e2, double nu12, double g12, double thickness) {
  ref::Material m{};
  m.e1 = e1, m.e2 = e2, m.nu12 = nu12, m.g12 = g12, m.thickness = thickness;
  return m;
}

const ref::Material kT300 = material(130000, 4650, 0.35, 4650, 0.13);
const ref::Material kGlass15 = material(38000, 9000, 0.32, 3600, 1.5);
const ref::Material kGlass10 = material(38000, 9000, 0.32, 3600, 1.0);

// Aerospatiale composite stress manual MTS006, Example C6: 20 T300/BSL914 plies, symmetric,
// in-plane loads; here every ply names one of ten identical material sets in turn.
ref::Deck aerospatiale_c6() {
  ref::Deck c;
  c.sets.assign(10, kT300);
  const double angles[20] = {45, -45, 0,   90, 0,  90, 45, -45, 0,   90,
                             90, 0,   -45, 45, 90, 0,  90, 0,   -45, 45};
  for (int k = 0; k < 20; ++k) c.plies.push_back({k % 10 + 1, angles[k]});
  c.loads = {308.3, -22.2, 449.2, 0, 0, 0};
  return c;
}

// Berthelot, Composite Materials (Springer 1999), Example 14.5.5: an unsymmetric glass/epoxy
// laminate of unequal plies (two material sets) under membrane loads.
ref::Deck berthelot() {
  ref::Deck c;
  c.sets = {kGlass15, kGlass10};
  c.plies = {{1, 15}, {2, -30}, {1, -15}, {2, 30}};
  c.loads = {1000, 500, 250, 0, 0, 0};
  return c;
}

// Regular laminates for the comparison with plate.
ref::Deck unsymmetric_cross_ply() {
  ref::Deck c;
  c.sets = {material(181000, 10300, 0.28, 7170, 0.125), material(38600, 8270, 0.26, 4140, 0.25)};
  c.plies = {{1, 0}, {2, 90}, {1, 0}, {2, 0}};
  c.loads = {100, -20, 0, 15, 0, 0};
  return c;
}
ref::Deck mixed_angles_and_isotropic_core() {
  ref::Deck c;
  c.sets = {material(135000, 10000, 0.27, 5000, 0.125),
            material(70000, 70000, 0.33, 70000 / (2 * 1.33), 0.5)};
  c.plies = {{1, 20}, {1, -50}, {2, 0}, {1, 75}, {1, 10}};
  c.loads = {120, -40, 60, 340, -25, 12};
  return c;
}

TEST(Lamcalc, AerospatialeC6PublishedPlyStresses) {
  // Aerospatiale MTS006 Example C6: material-axis stresses (MPa) by ply angle, printed
  // to 0.1 MPa; eps0 = (2262, -673, 10807) microstrain.
  const Report r =
      laminate_tests::parse_report(run_lamcalc_on(testdata("ten_sets_twenty_plies")).out);
  ASSERT_EQ(r.fields, 78u + 60u);
  ASSERT_EQ(r.ply_stresses.size(), 20u);
  EXPECT_NEAR(r.strains[0], 2262e-6, 0.5e-6);
  EXPECT_NEAR(r.strains[1], -673e-6, 0.5e-6);
  EXPECT_NEAR(r.strains[2], 10807e-6, 5e-6);  // printed to four digits: 0.1081E-01
  struct Published {
    int ply;  // a ply of that angle in the stacking
    double s1, s2, s12;
  };
  for (const Published& p : {Published{1, 801.7, -11.4, -13.6}, Published{2, -591.7, 21.4, 13.6},
                             Published{3, 294.2, 0.6, 50.3}, Published{4, -84.2, 9.5, -50.3}}) {
    const auto& s = r.ply_stresses[static_cast<std::size_t>(p.ply - 1)];
    EXPECT_NEAR(s[0], p.s1, 0.06) << "ply " << p.ply;
    EXPECT_NEAR(s[1], p.s2, 0.06) << "ply " << p.ply;
    EXPECT_NEAR(s[2], p.s12, 0.06) << "ply " << p.ply;
  }
}

TEST(Lamcalc, BerthelotPublishedLaminate) {
  // Berthelot Example 14.5.5: A, B, D (N/mm, N, N mm), eps0, kappa (1/mm), to one unit of
  // the last printed digit; and the mid-surface stresses in material axes (MPa) averaged
  // from the book's face values, which it gives to about 1 MPa.
  const Report r = laminate_tests::parse_report(
      run_lamcalc_on(read_file(laminate_tests::source_path("examples/lamcalc_two_materials.in")))
          .out);
  ASSERT_EQ(r.fields, 78u + 12u);
  ASSERT_EQ(r.ply_stresses.size(), 4u);
  auto expect_printed = [&](int i, int j, double published) {
    const double printed = ref::at(r.stiffness, i, j);
    EXPECT_NEAR(printed, published, last_digit_unit(printed))
        << "stiffness(" << i << "," << j << ")";
  };
  expect_printed(1, 1, 158.22e3);
  expect_printed(1, 2, 30.432e3);
  expect_printed(2, 2, 51.277e3);
  expect_printed(3, 3, 33.676e3);
  expect_printed(1, 4, -13.384e3);
  expect_printed(2, 5, 2.9342e3);
  expect_printed(2, 6, 5.9258e3);
  expect_printed(6, 1, -1.6154e3);
  expect_printed(4, 4, 327.38e3);
  expect_printed(5, 5, 107.32e3);
  expect_printed(4, 6, 60.686e3);
  expect_printed(5, 6, 15.438e3);
  expect_printed(6, 6, 71.025e3);
  const double strains[6] = {5.064e-3, 6.897e-3, 7.836e-3, 0.580e-3, -1.027e-3, -1.309e-3};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(r.strains[i], strains[i], 0.001e-3) << "strain " << i + 1;
  }
  const double mid[4][3] = {{286, 74.5, 40}, {99, 101.5, 7}, {172, 83, 20}, {325.5, 51, 5.2}};
  for (std::size_t p = 0; p < 4; ++p) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(r.ply_stresses[p][i], mid[p][i], 1.5) << "ply " << p + 1 << " stress " << i + 1;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The same laminate through plate: every printed value to its last digit or within one
// unit of it, or under a noise floor of 1e-5 of its natural scale where the value is 0
// in exact arithmetic or cancels (sqrt(|M_ii M_jj|) for a matrix entry, the loads
// through the compliance for a strain, the largest stress for a stress).

struct PlateCase {
  const char* name;
  ref::Deck deck;
};
void PrintTo(const PlateCase& c, std::ostream* os) { *os << c.name; }

class AgreesWithPlateTest : public testing::TestWithParam<PlateCase> {};

INSTANTIATE_TEST_SUITE_P(Lamcalc, AgreesWithPlateTest,
                         testing::Values(PlateCase{"TenSetsTwentyPlies", aerospatiale_c6()},
                                         PlateCase{"TwoMaterials", berthelot()},
                                         PlateCase{"UnsymmetricCrossPly", unsymmetric_cross_ply()},
                                         PlateCase{"MixedAnglesAndIsotropicCore",
                                                   mixed_angles_and_isotropic_core()}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(AgreesWithPlateTest, ToTheLastPrintedDigitOrWithinOneUnit) {
  const ref::Deck& deck = GetParam().deck;
  const ProgramRun lamcalc = run_lamcalc_on(laminate_tests::program_deck(deck, Program::kLamcalc));
  const ProgramRun plate = laminate_tests::run_program(
      Program::kPlate, laminate_tests::program_deck(deck, Program::kPlate));
  ASSERT_EQ(lamcalc.exit_status, 0);
  ASSERT_EQ(plate.exit_status, 0);
  const Report ours = laminate_tests::parse_report(lamcalc.out);
  const Report theirs = laminate_tests::parse_report(plate.out);
  ASSERT_EQ(ours.fields, theirs.fields);
  ASSERT_EQ(ours.ply_stresses.size(), deck.plies.size());
  ASSERT_EQ(theirs.ply_stresses.size(), deck.plies.size());
  const ref::Analysis r = ref::analyse(deck);
  auto expect_same = [](const std::string& what, double a, double b, double floor) {
    const double unit = std::max(last_digit_unit(a), last_digit_unit(b));
    EXPECT_NEAR(a, b, 1.0001 * unit + 1e-5 * floor) << what;
  };
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const std::string at = "(" + std::to_string(i) + "," + std::to_string(j) + ")";
      expect_same("stiffness" + at, ref::at(ours.stiffness, i, j), ref::at(theirs.stiffness, i, j),
                  std::sqrt(std::fabs(ref::at(r.stiffness, i, i) * ref::at(r.stiffness, j, j))));
      expect_same("compliance" + at, ref::at(ours.compliance, i, j),
                  ref::at(theirs.compliance, i, j),
                  std::sqrt(std::fabs(ref::at(r.compliance, i, i) * ref::at(r.compliance, j, j))));
    }
  }
  for (int i = 1; i <= 6; ++i) {
    double scale = 0;
    for (int j = 1; j <= 6; ++j) {
      scale += std::sqrt(std::fabs(ref::at(r.compliance, i, i) * ref::at(r.compliance, j, j))) *
               std::fabs(deck.loads[static_cast<std::size_t>(j - 1)]);
    }
    const auto k = static_cast<std::size_t>(i - 1);
    expect_same("strain " + std::to_string(i), ours.strains[k], theirs.strains[k], scale);
  }
  double stress_scale = 0;
  for (const auto& ply : r.ply_stresses) {
    for (double v : ply) stress_scale = std::max(stress_scale, std::fabs(v));
  }
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      expect_same("ply " + std::to_string(k + 1) + " stress " + std::to_string(i + 1),
                  ours.ply_stresses[k][i], theirs.ply_stresses[k][i], stress_scale);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Whole runs and their landmarks

TEST(Lamcalc, LaminateWithoutPliesStopsAfterTheStiffnessReport) {
  const ProgramRun run = run_lamcalc_on(testdata("no_plies"));
  EXPECT_EQ(run.exit_status, kLibraryStopStatus);
  const std::string zero_row =
      "\r\n      .0000E+00   .0000E+00   .0000E+00     .0000E+00   .0000E+00   .0000E+00";
  EXPECT_EQ(count(run.out, zero_row), 6u);
  const std::size_t fatal = run.out.find("\r\n\r\n*** FATAL    ERROR 2 from LINRG.  ");
  ASSERT_NE(fatal, std::string::npos);
  EXPECT_GT(fatal, run.out.rfind(zero_row));
  EXPECT_TRUE(run.out.ends_with("close to zero.\r\nStop - Program terminated.\r\n\r\n"));
  EXPECT_EQ(run.out.find("compliance"), std::string::npos);
  EXPECT_EQ(run.out.find("input tractions"), std::string::npos);
}

TEST(Lamcalc, SingularPlyStopsDuringAssembly) {
  const ProgramRun run = run_lamcalc_on(testdata("singular_ply"));
  EXPECT_EQ(run.exit_status, kLibraryStopStatus);
  EXPECT_EQ(count(run.out, "*** FATAL    ERROR 2 from LINRG."), 1u);
  EXPECT_EQ(run.out.find("laminate stiffness matrix:"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\r\nStop - Program terminated.\r\n\r\n"));
}

// RCOND from the warning text.
std::vector<double> warned_rconds(const std::string& out) {
  static const std::regex kRcond(R"(RCOND =\r\n\*\*\* {10}(\d\.\d{6}E[+-]\d\d)\.  The inverse)");
  std::vector<double> rconds;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kRcond); it != std::sregex_iterator();
       ++it) {
    rconds.push_back(std::stod((*it)[1]));
  }
  return rconds;
}

TEST(Lamcalc, IllConditionedLaminateWarnsWithItsRcondAndGoesOn) {
  const ProgramRun run = run_lamcalc_on(testdata("thin_isotropic_ply"));
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<double> rconds = warned_rconds(run.out);
  ASSERT_EQ(rconds.size(), 1u);
  // Closed form for one isotropic ply: ||ABD||_1 = E h / (1 - nu) (column 1) and
  // ||ABD^-1||_1 = 12 / (G h^3) (column 6), so RCOND = (1 - nu) h^2 / (24 (1 + nu)).
  const double h = 0.001, nu = 0.3;
  EXPECT_NEAR(rconds[0], (1 - nu) * h * h / (24 * (1 + nu)), 1e-5 * rconds[0]);
  const std::size_t warning = run.out.find("*** WARNING  ERROR 1 from LINRG.");
  EXPECT_GT(warning, run.out.find("laminate stiffness matrix:"));
  EXPECT_LT(warning, run.out.find("laminate compliance matrix:"));
}

TEST(Lamcalc, IllConditionedPlyWarnsDuringAssemblyAndBeforeItsStresses) {
  const ProgramRun run = run_lamcalc_on(testdata("weak_shear_ply"));
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<double> rconds = warned_rconds(run.out);
  ASSERT_EQ(rconds.size(), 2u);
  // At angle 0, S-bar = S: ||S||_1 = 1 / G12 and ||Q||_1 = Q11 + Q12 = E1 (1 + nu12 E2/E1)
  // / (1 - nu12^2 E2 / E1).
  const double e1 = 1, e2 = 0.9, nu = 0.3, g12 = 1e-9;
  const double q_norm = (e1 + nu * e2) / (1 - nu * nu * e2 / e1);
  for (double r : rconds) EXPECT_NEAR(r, g12 / q_norm, 1e-5 * r);
  const std::size_t first = run.out.find("*** WARNING");
  const std::size_t second = run.out.find("*** WARNING", first + 1);
  EXPECT_LT(first, run.out.find("laminate stiffness matrix:"));
  EXPECT_GT(second, run.out.find("\r\n   1 "));
  EXPECT_LT(second, run.out.find("\r\n   2 "));
}

// Plies of one kind share one inversion, but each of them is warned about at its own
// visits: plies 1 and 3 of the weak-shear kind during the assembly and before their own
// stress lines, ply 2 (another kind) never.
TEST(Lamcalc, EveryPlyOfAnIllConditionedKindIsWarnedAboutAtItsOwnVisits) {
  // Set 1 orthotropic, set 2 of almost no shear stiffness (as weak_shear_ply.in); plies
  // 2/0, 1/30, 2/0 under Nx, Ny, Nxy and Mx.
  const ProgramRun run = run_lamcalc_on(
      "10\n1\n0.3\n0.5\n1\n1\n0.9\n0.3\n1e-9\n1\n-1\n"
      "2\n0\n1\n30\n2\n0\n-1\n"
      "1\n0\n0.5\n0.2\n0\n0\n-3\n");
  EXPECT_EQ(run.exit_status, 0);
  std::vector<std::size_t> at;
  for (std::size_t i = run.out.find("*** WARNING"); i != std::string::npos;
       i = run.out.find("*** WARNING", i + 1)) {
    at.push_back(i);
  }
  ASSERT_EQ(at.size(), 4u) << run.out;
  const std::size_t stiffness = run.out.find("laminate stiffness matrix:");
  const std::size_t ply[] = {run.out.find("\r\n   1 "), run.out.find("\r\n   2 "),
                             run.out.find("\r\n   3 ")};
  EXPECT_LT(at[1], stiffness);
  EXPECT_GT(at[2], stiffness);
  EXPECT_LT(at[2], ply[0]);
  EXPECT_GT(at[3], ply[1]);
  EXPECT_LT(at[3], ply[2]);
}

// Moduli near the top of the single-precision range make a ply's compliance so small that
// LAPACK's condition estimate scales its solves and gives up with RCOND = 0: the ply is
// warned about during the assembly and before its stresses, though its condition number
// is modest.
TEST(Lamcalc, TinyComplianceWarnsWithAnRcondOfZero) {
  const ProgramRun run = run_lamcalc_on(
      "9.82413496e+37\n6.56943149e+33\n5.63055801\n2.25727413e+35\n1\n-1\n"
      "1\n62.1072998\n-1\n1\n0\n0\n0\n0\n0\n0\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(count(run.out, "*** WARNING  ERROR 1 from LINRG."), 2u) << run.out;
  EXPECT_EQ(count(run.out, "RCOND =\r\n***          .000000E+00.  The inverse"), 2u);
}

TEST(Lamcalc, DialoguesStopByThemselvesAtTheirCapacities) {
  const ProgramRun run =
      run_lamcalc_on(laminate_tests::program_deck(aerospatiale_c6(), Program::kLamcalc));
  EXPECT_EQ(count(run.out, "\r\nMaterial "), 10u);
  EXPECT_EQ(count(run.out, "\r\nMaterial          10: \r\nEnter modulus"), 1u);
  EXPECT_EQ(count(run.out,
                  "\r\nDefine layup sequence, starting at bottom...\r\n"
                  "   (use negative material set number to stop)\r\n\r\n"
                  "enter material set number for ply number"),
            20u);
  EXPECT_NE(run.out.find("ply number 20: \r\nenter ply angle: \r\n\r\nlaminate stiffness matrix:"),
            std::string::npos);
}

}  // namespace
}  // namespace lamcalc
