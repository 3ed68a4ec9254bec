// Laminates whose numbers are published in textbooks, handbooks and one independent
// program, run whole through each of the four programs (thermlam with no temperature
// difference unless the case is thermal, viscolam without creep, of whose report only the
// elastic part is compared). Every printed value that the source publishes must agree
// with it within the published rounding.
//
// Tolerance of each value: half a unit of the last digit the source prints (its
// rounding), plus half a unit of the fourth digit that our report prints (ours, .ddddE+ee),
// nothing more; a value derived from published ones (a mean of two faces, a rotation)
// carries the rounding of the values it is made of. A zero printed among decimals is
// written here with its neighbours' decimals. The two published values that lamination
// theory does not give from their sources' own inputs are marked, with the reason, and
// held to the independent double-precision analysis instead (tests/support/reference.h).
//
// Ply stresses are printed at each ply's mid-surface; where a source gives face values,
// the mid-surface value is the mean of its two faces, since stress is linear through a
// ply.
#include <gtest/gtest.h>

#include <array>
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
#include "tests/support/report.h"

namespace {

namespace ref = laminate_tests::reference;
using laminate_tests::Program;

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------
// Published numbers and their rounding

struct Published {
  double value;
  double half_unit;  // half a unit of the last published digit
};

// `text` as the source prints it, times `scale` (the source's factor, such as 10^3).
Published published(const std::string& text, double scale = 1) {
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return {std::stod(text) * scale, 0.5 * std::pow(10.0, -decimals) * std::fabs(scale)};
}

// The mean of two published values, with the mean of their roundings.
Published mean(const Published& a, const Published& b) {
  return {(a.value + b.value) / 2, (a.half_unit + b.half_unit) / 2};
}

// Half a unit of the fourth digit of a value that our report printed as .ddddE+ee.
double half_unit_of_fourth_digit(double printed) {
  if (printed == 0) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.3e", printed);  // the same four digits, d.ddde+xx
  return 0.5 * std::pow(10.0, std::atoi(std::strchr(text, 'e') + 1) - 3);
}

enum class Quantity { kStiffness, kCompliance, kStrain, kStress };

struct Check {
  std::string label;
  Quantity quantity;
  std::size_t index;  // 6 x 6 column-major position; strain 0-5; 3 (ply - 1) + component
  Published expected;
  // Why the source's value is not what lamination theory gives from the source's own
  // inputs, for the few that are not; such a value is held, to the same published
  // rounding, to the independent double-precision analysis of the same laminate instead.
  std::string not_reproduced = {};
};

// The value of a check in a printed report or in the independent analysis.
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
  }
  return 0;
}

void mark_not_reproduced(std::vector<Check>& checks, const std::string& label,
                         const std::string& why) {
  for (Check& check : checks) {
    if (check.label == label) check.not_reproduced = why;
  }
}

using Rows = std::initializer_list<std::initializer_list<const char*>>;

// A published block of the stiffness or compliance matrix, whose first entry is (row, col).
void add_matrix(std::vector<Check>& checks, Quantity q, int row, int col, Rows rows,
                double scale = 1) {
  int i = row;
  for (const auto& entries : rows) {
    int j = col;
    for (const char* text : entries) {
      checks.push_back({std::string(q == Quantity::kStiffness ? "stiffness" : "compliance") + "(" +
                            std::to_string(i) + "," + std::to_string(j) + ")",
                        q, static_cast<std::size_t>(i - 1 + 6 * (j - 1)), published(text, scale)});
      ++j;
    }
    ++i;
  }
}

const char* const kStrainNames[6] = {"eps-xx",   "eps-yy",   "eps-xy",
                                     "kappa-xx", "kappa-yy", "kappa-xy"};

void add_strain(std::vector<Check>& checks, int i, const Published& p) {
  checks.push_back({kStrainNames[i], Quantity::kStrain, static_cast<std::size_t>(i), p});
}

// Curvatures that vanish by symmetry are not printed by a source as a rounded number; they
// are held to the published unit of the strains, over the half thickness: a curvature
// below that changes no published strain at a face.
void add_zero_curvature(std::vector<Check>& checks, const Published& strain, double thickness) {
  for (int i = 3; i < 6; ++i) add_strain(checks, i, {0, strain.half_unit / (thickness / 2)});
}

void add_stress(std::vector<Check>& checks, int ply, int component, const Published& p) {
  checks.push_back({"ply " + std::to_string(ply) + " sigma-" +
                        (component == 2 ? "12" : std::to_string(component + 1)),
                    Quantity::kStress, static_cast<std::size_t>(3 * (ply - 1) + component), p});
}

// ---------------------------------------------------------------------------------------
// The cases

struct PublishedCase {
  const char* name;
  const char* source;
  ref::Deck deck;
  std::vector<Check> checks;
  bool thermal = false;  // thermlam only
};

ref::Material material(double e1, double e2, double nu12, double g12, double thickness) {
  ref::Material m{};
  m.e1 = e1;
  m.e2 = e2;
  m.nu12 = nu12;
  m.g12 = g12;
  m.thickness = thickness;
  return m;
}

double thickness(const ref::Deck& deck) {
  double h = 0;
  for (const ref::Layer& p : deck.plies)
    h += deck.sets[static_cast<std::size_t>(p.set - 1)].thickness;
  return h;
}

// J.-M. Berthelot, Composite Materials: Mechanical Behavior and Structural Analysis,
// Springer 1999, Example 14.5.5 (material of 14.4.3.3): glass/epoxy 15/-30/-15/30 with
// plies of 1.5 and 1.0 mm (two sets of one material), N = (1000, 500, 250) N/mm, as quoted
// in okoham/composites test_berthelot_1455.py. A, B, D in 10^3 N/mm, N, N mm; strains and
// curvatures in 10^-3 (1/mm); face stresses in material axes (MPa) read off the book's
// Fig. 14.6, to 2-3 digits.
PublishedCase berthelot() {
  PublishedCase c{
      "BerthelotUnequalPlies", "Berthelot, Composite Materials, Example 14.5.5", {}, {}};
  c.deck.sets = {material(38000, 9000, 0.32, 3600, 1.5), material(38000, 9000, 0.32, 3600, 1.0)};
  c.deck.plies = {{1, 15}, {2, -30}, {1, -15}, {2, 30}};
  c.deck.loads = {1000, 500, 250, 0, 0, 0};
  auto& k = c.checks;
  const Rows b = {{"-13.384", "5.2247", "-1.6154"},
                  {"5.2247", "2.9342", "5.9258"},
                  {"-1.6154", "5.9258", "5.2247"}};
  // clang-format off
  add_matrix(k, Quantity::kStiffness, 1, 1,
             {{"158.22", "30.432", "0.000"},
              {"30.432", "51.277", "0.000"},
              {"0.000", "0.000", "33.676"}},
             1e3);
  // clang-format on
  // A66 is quoted as 33.676e3, but lamination theory gives 33 674.1 N/mm from the book's
  // inputs (33.674e3 to its digits), with the exact pi and with the programs' 3.14159.
  mark_not_reproduced(k, "stiffness(3,3)", "lamination theory gives 33 674.1 N/mm");
  add_matrix(k, Quantity::kStiffness, 1, 4, b, 1e3);
  add_matrix(k, Quantity::kStiffness, 4, 1, b, 1e3);
  add_matrix(k, Quantity::kStiffness, 4, 4,
             {{"327.38", "64.271", "60.686"},
              {"64.271", "107.32", "15.438"},
              {"60.686", "15.438", "71.025"}},
             1e3);
  const char* strains[6] = {"5.064", "6.897", "7.836", "0.580", "-1.027", "-1.309"};
  for (int i = 0; i < 6; ++i) add_strain(k, i, published(strains[i], 1e-3));
  const char* bottom[4][3] = {
      {"283", "78", "45"}, {"86", "106", "6"}, {"151", "90", "21"}, {"333", "52", "9"}};
  const char* top[4][3] = {
      {"289", "71", "35"}, {"112", "97", "8"}, {"193", "76", "19"}, {"318", "50", "1.4"}};
  for (int ply = 1; ply <= 4; ++ply) {
    for (int i = 0; i < 3; ++i) {
      add_stress(k, ply, i, mean(published(bottom[ply - 1][i]), published(top[ply - 1][i])));
    }
  }
  return c;
}

// Aerospatiale composite stress manual MTS006, Example C6, as quoted in okoham/composites
// test_clt.py (CltTestMTS006C) and test_aerospatiale_C6.py: 20 plies of T300/BSL914,
// symmetric, N = (308.3, -22.2, 449.2) N/mm. A/h in MPa; midplane strains in microstrain;
// ply stresses in material axes (MPa), uniform through each ply, by ply angle.
PublishedCase aerospatiale_c6() {
  PublishedCase c{"AerospatialeC6TwentyPlies", "Aerospatiale MTS006, Example C6", {}, {}};
  c.deck.sets = {material(130000, 4650, 0.35, 4650, 0.13)};
  const double angles[20] = {45, -45, 0,   90, 0,  90, 45, -45, 0,   90,
                             90, 0,   -45, 45, 90, 0,  90, 0,   -45, 45};
  for (double a : angles) c.deck.plies.push_back({1, a});
  c.deck.loads = {308.3, -22.2, 449.2, 0, 0, 0};
  const double h = thickness(c.deck);
  auto& k = c.checks;
  add_matrix(
      k, Quantity::kStiffness, 1, 1,
      {{"56284.0", "12972.0", "0.0"}, {"12972.0", "56284.0", "0.0"}, {"0.0", "0.0", "15987.3"}}, h);
  const char* strains[3] = {"2262", "-673", "10807"};
  for (int i = 0; i < 3; ++i) add_strain(k, i, published(strains[i], 1e-6));
  add_zero_curvature(k, published("2262", 1e-6), h);
  for (int ply = 1; ply <= 20; ++ply) {
    const double a = angles[ply - 1];
    const std::array<const char*, 3> s = a == 0     ? std::array{"294.2", "0.6", "50.3"}
                                         : a == 45  ? std::array{"801.7", "-11.4", "-13.6"}
                                         : a == -45 ? std::array{"-591.7", "21.4", "13.6"}
                                                    : std::array{"-84.2", "9.5", "-50.3"};
    for (int i = 0; i < 3; ++i) add_stress(k, ply, i, published(s[static_cast<std::size_t>(i)]));
  }
  return c;
}

// Results of ETH Zurich's CAP laminate program, as quoted in okoham/composites test_clt.py
// (test_cap): T300/epoxy [20/-20/20/-20], Nxy = 120 N/mm and Mx = 340 N mm/mm. The
// [A B; B D] matrix (N/mm, N, N mm); each ply's stresses (MPa) in x-y axes at its bottom
// face and in material axes at its top face.
PublishedCase cap_angle_ply() {
  PublishedCase c{"CapUnsymmetricAnglePly", "ETH Zurich CAP, [20/-20/20/-20]", {}, {}};
  c.deck.sets = {material(135000, 10000, 0.27, 5000, 0.125)};
  const double angles[4] = {20, -20, 20, -20};
  for (double a : angles) c.deck.plies.push_back({1, a});
  c.deck.loads = {0, 0, 120, 340, 0, 0};
  auto& k = c.checks;
  add_matrix(k, Quantity::kStiffness, 1, 1,
             {{"54299.5", "7573.5", "0.0", "0.0", "0.0", "-1094.1"},
              {"7573.5", "6161.8", "0.0", "0.0", "0.0", "-168.1"},
              {"0.0", "0.0", "8716.1", "-1094.1", "-168.1", "0.0"},
              {"0.0", "0.0", "-1094.1", "1131.2", "157.8", "0.0"},
              {"0.0", "0.0", "-168.1", "157.8", "128.4", "0.0"},
              {"-1094.1", "-168.1", "0.0", "0.0", "0.0", "181.6"}});
  const char* bottom_xy[4][3] = {{"-7654.7", "77.6", "-2058.9"},
                                 {"-6859.0", "-427.0", "2538.9"},
                                 {"2021.1", "310.6", "1006.3"},
                                 {"2816.8", "-194.1", "-526.3"}};
  const char* top_12[4][3] = {{"-2802.9", "180.2", "564.5"},
                              {"-2467.9", "136.2", "221.1"},
                              {"7738.6", "-452.5", "-122.3"},
                              {"8073.6", "-496.6", "907.9"}};
  for (int ply = 1; ply <= 4; ++ply) {
    // The bottom face turned into material axes (exact angle), each component carrying
    // the rounding of the x-y values it is made of.
    const double th = angles[ply - 1] * kPi / 180;
    const double cs = std::cos(th) * std::sin(th), c2 = std::cos(th) * std::cos(th),
                 s2 = std::sin(th) * std::sin(th);
    const double t[3][3] = {{c2, s2, 2 * cs}, {s2, c2, -2 * cs}, {-cs, cs, c2 - s2}};
    Published xy[3];
    for (int j = 0; j < 3; ++j) xy[j] = published(bottom_xy[ply - 1][j]);
    for (int i = 0; i < 3; ++i) {
      Published bottom{0, 0};
      for (int j = 0; j < 3; ++j) {
        bottom.value += t[i][j] * xy[j].value;
        bottom.half_unit += std::fabs(t[i][j]) * xy[j].half_unit;
      }
      add_stress(k, ply, i, mean(bottom, published(top_12[ply - 1][i])));
    }
  }
  return c;
}

// Aerospatiale composite stress manual MTS006, Example V9.3, as quoted in okoham/composites
// test_aerospatiale_V93.py and test_clt.py (MTS006_V_Example3): curing stresses of
// T300/BSL914 [0/45/-45/90]s, delta T = -160 C, no load. A in N/mm, midplane strains in
// microstrain, the 0-degree ply's stresses in material axes (MPa); by the quasi-isotropic
// symmetry every ply has the same.
PublishedCase aerospatiale_v93() {
  PublishedCase c{"AerospatialeV93Cooldown", "Aerospatiale MTS006, Example V9.3", {}, {}, true};
  ref::Material t300 = material(130000, 4650, 0.35, 4650, 0.13);
  t300.alpha1 = -1.0e-6;
  t300.alpha2 = 40e-6;
  c.deck.sets = {t300};
  for (double a : {0, 45, -45, 90, 90, -45, 45, 0}) c.deck.plies.push_back({1, a});
  c.deck.delta_t = -160;
  const double h = thickness(c.deck);
  auto& k = c.checks;
  // Quoted as 55 580, 16 420 and 19 560 N/mm: four digits, in 10^3 N/mm.
  add_matrix(k, Quantity::kStiffness, 1, 1,
             {{"55.58", "16.42", "0.00"}, {"16.42", "55.58", "0.00"}, {"0.00", "0.00", "19.56"}},
             1e3);
  // The example prints A12 = 16 420 N/mm, which lamination theory does not give from its
  // inputs: 16 438.6, which is also 2 t (2 x 1 634.66 + 2 x 29 978.0) from the same
  // manual's own Q-bar of T300/BSL914 (Example C6) at 0, 90 and +-45 degrees.
  for (const char* a12 : {"stiffness(1,2)", "stiffness(2,1)"}) {
    mark_not_reproduced(k, a12, "lamination theory gives 16 438.6 N/mm");
  }
  // A11 = A22, A66 and eps0 are a unit off in their last quoted digit too (theory: 55 587.6,
  // 19 574.5 N/mm and -138.6 microstrain), but within the tolerance, at its edge.
  add_strain(k, 0, published("-138.5", 1e-6));
  add_strain(k, 1, published("-138.5", 1e-6));
  add_strain(k, 2, published("0.0", 1e-6));
  add_zero_curvature(k, published("-138.5", 1e-6), h);
  for (int ply = 1; ply <= 8; ++ply) {
    add_stress(k, ply, 0, published("-28.8"));
    add_stress(k, ply, 1, published("28.8"));
    add_stress(k, ply, 2, published("0.0"));
  }
  return c;
}

// One ply as a laminate: A = Q-bar t, and with t = 1 the in-plane compliance is S-bar.
PublishedCase one_ply(const char* name, const char* source, const ref::Material& m, double angle) {
  PublishedCase c{name, source, {}, {}};
  c.deck.sets = {m};
  c.deck.plies = {{1, angle}};
  return c;
}

// S. W. Tsai, Theory of Composites Design, Table 3.2 and Eq. 2.29, as quoted in
// okoham/composites test_clt.py (TsaiTestCase): T300/5208, Q in MPa and S in 10^-6/MPa,
// here as the A (N/mm) and compliance of a ply 1 mm thick.
PublishedCase tsai_t300_5208() {
  PublishedCase c = one_ply("TsaiT300On5208Ply", "Tsai, Theory of Composites Design, Table 3.2",
                            material(181000, 10300, 0.28, 7170, 1), 0);
  add_matrix(c.checks, Quantity::kStiffness, 1, 1,
             {{"181810", "2897", "0"}, {"2897", "10346", "0"}, {"0", "0", "7170"}});
  add_matrix(c.checks, Quantity::kCompliance, 1, 1,
             {{"5.52", "-1.55", "0.00"}, {"-1.55", "97.09", "0.00"}, {"0.00", "0.00", "139.47"}},
             1e-6);
  return c;
}

// S. W. Tsai, Theory of Composites Design, Table 4.1 (materials of Table 3.2), as quoted in
// okoham/composites test_clt.py (TsaiTestCase): A of one-ply laminates 0.125 mm thick,
// in 10^3 N/mm.
PublishedCase tsai_one_ply(const char* name, const ref::Material& m, double angle, Rows a) {
  PublishedCase c = one_ply(name, "Tsai, Theory of Composites Design, Table 4.1", m, angle);
  add_matrix(c.checks, Quantity::kStiffness, 1, 1, a, 1e3);
  return c;
}

const ref::Material kKevlar49 = material(76000, 5500, 0.34, 2300, 0.125);

// HSB 37103-03 B (1991), as quoted in okoham/composites test_clt.py (TransverseShearTest):
// T300/epoxy, Q of the ply (here the A of a ply 1 mm thick) and D of [0/90/90/0] with
// plies 0.25 mm thick, in N mm.
PublishedCase hsb_ply() {
  PublishedCase c =
      one_ply("HsbT300Ply", "HSB 37103-03 B (1991)", material(141000, 9400, 0.30, 4600, 1), 0);
  // Quoted as 141 850, 2 840, 9 460 and 4 600 MPa: to 10 MPa, in 10^3 MPa.
  add_matrix(c.checks, Quantity::kStiffness, 1, 1,
             {{"141.85", "2.84", "0.00"}, {"2.84", "9.46", "0.00"}, {"0.00", "0.00", "4.60"}}, 1e3);
  return c;
}

PublishedCase hsb_cross_ply() {
  PublishedCase c{"HsbCrossPly", "HSB 37103-03 B (1991)", {}, {}};
  c.deck.sets = {material(141000, 9400, 0.30, 4600, 0.25)};
  c.deck.plies = {{1, 0}, {1, 90}, {1, 90}, {1, 0}};
  add_matrix(c.checks, Quantity::kStiffness, 4, 4,
             {{"10442", "236", "0"}, {"236", "2167", "0"}, {"0", "0", "383"}});
  return c;
}

const std::vector<PublishedCase>& cases() {
  // clang-format off
  static const std::vector<PublishedCase> all = {
      berthelot(),
      aerospatiale_c6(),
      cap_angle_ply(),
      aerospatiale_v93(),
      tsai_t300_5208(),
      tsai_one_ply("TsaiBoron5505PlyAt0", material(204000, 18500, 0.23, 5590, 0.125), 0,
                   {{"25.62", "0.53", "0.00"},
                    {"0.53",  "2.32", "0.00"},
                    {"0.00",  "0.00", "0.70"}}),
      tsai_one_ply("TsaiEGlassPlyAt90", material(38600, 8270, 0.26, 4140, 0.125), 90,
                   {{"1.05", "0.27", "0.00"},
                    {"0.27", "4.90", "0.00"},
                    {"0.00", "0.00", "0.52"}}),
      tsai_one_ply("TsaiKevlar49PlyAt45", kKevlar49, 45,
                   {{"2.97", "2.40", "2.22"},
                    {"2.40", "2.97", "2.22"},
                    {"2.22", "2.22", "2.45"}}),
      tsai_one_ply("TsaiKevlar49PlyAtMinus45", kKevlar49, -45,
                   {{"2.97",  "2.40",  "-2.22"},
                    {"2.40",  "2.97",  "-2.22"},
                    {"-2.22", "-2.22", "2.45"}}),
      hsb_ply(),
      hsb_cross_ply(),
  };
  // clang-format on
  return all;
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
    for (const PublishedCase& c : cases()) {
      if (!c.thermal || p == Program::kThermlam) all.push_back({p, &c});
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
  PublishedCase altered = berthelot();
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
  const PublishedCase* c = nullptr;
  for (const PublishedCase& candidate : cases()) {
    if (std::string(candidate.name) == d.laminate) c = &candidate;
  }
  ASSERT_NE(c, nullptr);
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
