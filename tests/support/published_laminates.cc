#include "tests/support/published_laminates.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace laminate_tests::published {
namespace {

namespace ref = laminate_tests::reference;

constexpr double kPi = 3.14159265358979323846;

using Rows = std::initializer_list<std::initializer_list<const char*>>;

void mark_not_reproduced(std::vector<Check>& checks, const std::string& label,
                         const std::string& why, double within = 0) {
  for (Check& check : checks) {
    if (check.label == label) {
      check.not_reproduced = why;
      check.inexact_within = within;
    }
  }
}

void mark_inexact(std::vector<Check>& checks, const std::string& label, double within,
                  const std::string& why) {
  for (Check& check : checks) {
    if (check.label == label) {
      check.inexact_within = within;
      check.inexact = why;
    }
  }
}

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

// The published reduced stiffness in laminate axes (Q-bar) of ply `ply`.
void add_ply_stiffness(std::vector<Check>& checks, int ply, Rows rows) {
  int i = 0;
  for (const auto& entries : rows) {
    int j = 0;
    for (const char* text : entries) {
      checks.push_back({"Q-bar of ply " + std::to_string(ply) + " (" + std::to_string(i + 1) + "," +
                            std::to_string(j + 1) + ")",
                        Quantity::kPlyStiffness,
                        static_cast<std::size_t>(9 * (ply - 1) + 3 * i + j), published(text)});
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

// A ply's stress component at its mid-surface (`where` empty) or at a face, in material
// (component names 1, 2, 12) or laminate axes (x, y, xy).
void add_stress(std::vector<Check>& checks, Quantity q, int ply, int component,
                const Published& p) {
  const bool xy = q == Quantity::kBottomStressXy || q == Quantity::kTopStressXy;
  const char* const names[2][3] = {{"1", "2", "12"}, {"x", "y", "xy"}};
  const char* where = q == Quantity::kStress                                             ? ""
                      : q == Quantity::kBottomStress12 || q == Quantity::kBottomStressXy ? " bottom"
                                                                                         : " top";
  checks.push_back({"ply " + std::to_string(ply) + where + " sigma-" + names[xy][component], q,
                    static_cast<std::size_t>(3 * (ply - 1) + component), p});
}

// A stress uniform through ply `ply` (a symmetric laminate under no moment): the same value
// at the mid-surface and at both faces.
void add_uniform_stress(std::vector<Check>& checks, int ply, const std::array<const char*, 3>& s) {
  for (Quantity q : {Quantity::kStress, Quantity::kBottomStress12, Quantity::kTopStress12}) {
    for (int i = 0; i < 3; ++i)
      add_stress(checks, q, ply, i, published(s[static_cast<std::size_t>(i)]));
  }
}

ref::Material material(double e1, double e2, double nu12, double g12, double thickness) {
  ref::Material m{};
  m.e1 = e1;
  m.e2 = e2;
  m.nu12 = nu12;
  m.g12 = g12;
  m.thickness = thickness;
  return m;
}

// J.-M. Berthelot, Composite Materials: Mechanical Behavior and Structural Analysis,
// Springer 1999, Example 14.5.5 (material of 14.4.3.3): glass/epoxy 15/-30/-15/30 with
// plies of 1.5 and 1.0 mm (two sets of one material), N = (1000, 500, 250) N/mm, as quoted
// in okoham/composites test_berthelot_1455.py. A, B, D in 10^3 N/mm, N, N mm; strains and
// curvatures in 10^-3 (1/mm); face stresses in material axes (MPa) read off the book's
// Fig. 14.6, to 2-3 digits, and two in laminate axes.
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
  mark_not_reproduced(k, "stiffness(3,3)", "lamination theory gives 33 674.1 N/mm", 2);
  // A22, quoted as 51.277e3, is 51 277.56 N/mm by lamination theory: a unit off in its last
  // digit.
  mark_inexact(k, "stiffness(2,2)", 1, "lamination theory gives 51 277.56 N/mm");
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
      const Published b12 = published(bottom[ply - 1][i]), t12 = published(top[ply - 1][i]);
      add_stress(k, Quantity::kStress, ply, i, mean(b12, t12));
      add_stress(k, Quantity::kBottomStress12, ply, i, b12);
      add_stress(k, Quantity::kTopStress12, ply, i, t12);
    }
  }
  const char* bottom_xy_1[3] = {"246", "114", "91"};
  const char* top_xy_4[3] = {"250", "118", "116"};
  for (int i = 0; i < 3; ++i) {
    add_stress(k, Quantity::kBottomStressXy, 1, i, published(bottom_xy_1[i]));
    add_stress(k, Quantity::kTopStressXy, 4, i, published(top_xy_4[i]));
  }
  for (Check& check : k) {
    if (check.label.rfind("ply ", 0) == 0) {
      check.inexact_within = 1.0;
      check.inexact = "read off the book's Fig. 14.6, to +-1 MPa";
    }
  }
  return c;
}

// Aerospatiale composite stress manual MTS006, Example C6, as quoted in okoham/composites
// test_clt.py (CltTestMTS006C) and test_aerospatiale_C6.py: 20 plies of T300/BSL914,
// symmetric, N = (308.3, -22.2, 449.2) N/mm. Q-bar at 0, 45, -45 and 90 degrees in MPa
// (Q66 = G12, printed as 4 650 in rows of two decimals); A/h in MPa; midplane strains in
// microstrain; ply stresses in material axes (MPa), uniform through each ply, by ply angle.
PublishedCase aerospatiale_c6() {
  PublishedCase c{"AerospatialeC6TwentyPlies", "Aerospatiale MTS006, Example C6", {}, {}};
  c.deck.sets = {material(130000, 4650, 0.35, 4650, 0.13)};
  const double angles[20] = {45, -45, 0,   90, 0,  90, 45, -45, 0,   90,
                             90, 0,   -45, 45, 90, 0,  90, 0,   -45, 45};
  for (double a : angles) c.deck.plies.push_back({1, a});
  c.deck.loads = {308.3, -22.2, 449.2, 0, 0, 0};
  const double h = thickness(c.deck);
  auto& k = c.checks;
  // Plies 1 to 4 lie at 45, -45, 0 and 90 degrees.
  add_ply_stiffness(k, 1,
                    {{"39278.0", "29978.0", "31475.4"},
                     {"29978.0", "39278.0", "31475.4"},
                     {"31475.4", "31475.4", "32993.3"}});
  add_ply_stiffness(k, 2,
                    {{"39278.0", "29978.0", "-31475.4"},
                     {"29978.0", "39278.0", "-31475.4"},
                     {"-31475.4", "-31475.4", "32993.3"}});
  add_ply_stiffness(k, 3,
                    {{"130572.13", "1634.66", "0.00"},
                     {"1634.66", "4670.46", "0.00"},
                     {"0.00", "0.00", "4650.00"}});
  add_ply_stiffness(k, 4,
                    {{"4670.46", "1634.66", "0.00"},
                     {"1634.66", "130572.13", "0.00"},
                     {"0.00", "0.00", "4650.00"}});
  add_matrix(
      k, Quantity::kStiffness, 1, 1,
      {{"56284.0", "12972.0", "0.0"}, {"12972.0", "56284.0", "0.0"}, {"0.0", "0.0", "15987.3"}}, h);
  const char* strains[3] = {"2262", "-673", "10807"};
  for (int i = 0; i < 3; ++i) add_strain(k, i, published(strains[i], 1e-6));
  add_zero_curvature(k, published("2262", 1e-6), h);
  for (int ply = 1; ply <= 20; ++ply) {
    const double a = angles[ply - 1];
    add_uniform_stress(k, ply,
                       a == 0     ? std::array{"294.2", "0.6", "50.3"}
                       : a == 45  ? std::array{"801.7", "-11.4", "-13.6"}
                       : a == -45 ? std::array{"-591.7", "21.4", "13.6"}
                                  : std::array{"-84.2", "9.5", "-50.3"});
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
    for (int j = 0; j < 3; ++j) {
      xy[j] = published(bottom_xy[ply - 1][j]);
      add_stress(k, Quantity::kBottomStressXy, ply, j, xy[j]);
    }
    for (int i = 0; i < 3; ++i) {
      Published bottom{0, 0};
      for (int j = 0; j < 3; ++j) {
        bottom.value += t[i][j] * xy[j].value;
        bottom.half_unit += std::fabs(t[i][j]) * xy[j].half_unit;
      }
      const Published top = published(top_12[ply - 1][i]);
      add_stress(k, Quantity::kStress, ply, i, mean(bottom, top));
      add_stress(k, Quantity::kTopStress12, ply, i, top);
    }
  }
  return c;
}

// Aerospatiale composite stress manual MTS006, Example V9.3, as quoted in okoham/composites
// test_aerospatiale_V93.py and test_clt.py (MTS006_V_Example3): curing stresses of
// T300/BSL914 [0/45/-45/90]s, delta T = -160 C, no load. A in N/mm, the thermal force per
// degree in N/(mm C), midplane strains in microstrain, the 0-degree ply's stresses in
// material axes (MPa); by the quasi-isotropic symmetry every ply has the same, uniform
// through the ply.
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
  // manual's own Q-bar of T300/BSL914 (Example C6) at 0, 90 and +-45 degrees; 0.11 % off.
  for (const char* a12 : {"stiffness(1,2)", "stiffness(2,1)"}) {
    mark_not_reproduced(k, a12, "lamination theory gives 16 438.6 N/mm", 16420 * 2e-3);
  }
  // A11 = A22, A66, the thermal force and eps0 are a unit off in their last quoted digit
  // too (theory: 55 587.6 and 19 574.5 N/mm, 0.062399 N/(mm C) and -138.6 microstrain);
  // the programs' four printed digits fall within the tolerance, at its edge.
  for (const char* a11 : {"stiffness(1,1)", "stiffness(2,2)"}) {
    mark_inexact(k, a11, 55580 * 2e-4, "lamination theory gives 55 587.6 N/mm");
  }
  mark_inexact(k, "stiffness(3,3)", 19560 * 2e-3, "lamination theory gives 19 574.5 N/mm");
  for (std::size_t i = 0; i < 2; ++i) {
    k.push_back({i == 0 ? "N_T/dT x" : "N_T/dT y", Quantity::kThermalForce, i, published("0.06232"),
                 "", 0.06232 * 2e-3, "lamination theory gives 0.062399 N/(mm C)"});
  }
  add_strain(k, 0, published("-138.5", 1e-6));
  add_strain(k, 1, published("-138.5", 1e-6));
  add_strain(k, 2, published("0.0", 1e-6));
  for (const char* eps : {"eps-xx", "eps-yy"}) {
    mark_inexact(k, eps, 0.15e-6, "lamination theory gives -138.6 microstrain");
  }
  add_zero_curvature(k, published("-138.5", 1e-6), h);
  for (int ply = 1; ply <= 8; ++ply) add_uniform_stress(k, ply, {"-28.8", "28.8", "0.0"});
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
  // Q11 is quoted as 181 810 MPa, to 10 MPa only: lamination theory gives 181 811.1.
  mark_inexact(c.checks, "stiffness(1,1)", 5,
               "quoted to 10 MPa: lamination theory gives 181 811.1");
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
const ref::Material kT300On5208 = material(181000, 10300, 0.28, 7170, 0.125);

// S. W. Tsai, Theory of Composites Design, Eq. 4.15, as quoted in okoham/composites
// test_clt.py: the in-plane engineering constants of [0_3/90] T300/5208 from A^-1 alone
// (Tsai's definition; the full compliance of this unsymmetric laminate, with its bending
// coupling, gives less). The quoting author marked them "reference correct???".
PublishedCase tsai_engineering_constants() {
  PublishedCase c{
      "TsaiT300On5208ThreeToOne", "Tsai, Theory of Composites Design, Eq. 4.15", {}, {}};
  c.deck.sets = {kT300On5208};
  c.deck.plies = {{1, 0}, {1, 0}, {1, 0}, {1, 90}};
  auto& k = c.checks;
  // Quoted as 138 880 and 53 150 MPa: to 10 MPa, in 10^3 MPa.
  k.push_back({"Ex from A", Quantity::kMembraneConstant, 0, published("138.88", 1e3), "",
               138880 * 1e-3, "lamination theory gives 138 787 MPa (0.07 % less)"});
  k.push_back({"Ey from A", Quantity::kMembraneConstant, 1, published("53.15", 1e3)});
  k.push_back({"nu-xy from A", Quantity::kMembraneConstant, 2, published("0.054")});
  return c;
}

// Case F2 of shared/validation-cases.md: T300/5208 [0/90]s, 0.125 mm plies, whose engineering
// constants were computed independently of this project [D].
PublishedCase cross_ply_constants() {
  PublishedCase c{"CrossPlyT300On5208Constants", "validation cases, Case F2", {}, {}};
  c.deck.sets = {kT300On5208};
  c.deck.plies = {{1, 0}, {1, 90}, {1, 90}, {1, 0}};
  const char* names[7] = {"Ex", "Ey", "Gxy", "nu-xy", "nu-yx", "Efx", "Efy"};
  const char* values[7] = {"95991", "95991", "7170", "0.03015", "0.03015", "160114", "31727"};
  for (std::size_t i = 0; i < 7; ++i) {
    c.checks.push_back({names[i], Quantity::kConstant, i, published(values[i])});
  }
  return c;
}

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

}  // namespace

Published published(const std::string& text, double scale) {
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return {std::stod(text) * scale, 0.5 * std::pow(10.0, -decimals) * std::fabs(scale)};
}

Published mean(const Published& a, const Published& b) {
  return {(a.value + b.value) / 2, (a.half_unit + b.half_unit) / 2};
}

bool printed_by_programs(Quantity q) {
  return q == Quantity::kStiffness || q == Quantity::kCompliance || q == Quantity::kStrain ||
         q == Quantity::kStress;
}

double thickness(const ref::Deck& deck) {
  double h = 0;
  for (const ref::Layer& p : deck.plies)
    h += deck.sets[static_cast<std::size_t>(p.set - 1)].thickness;
  return h;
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
      tsai_engineering_constants(),
      cross_ply_constants(),
      hsb_ply(),
      hsb_cross_ply(),
  };
  // clang-format on
  return all;
}

const PublishedCase& find_case(const std::string& name) {
  for (const PublishedCase& c : cases()) {
    if (name == c.name) return c;
  }
  throw std::out_of_range("no published laminate called " + name);
}

}  // namespace laminate_tests::published
