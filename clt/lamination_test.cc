#include "clt/lamination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "clt/analysis.h"
#include "tests/support/double_reference.h"
#include "tests/support/published_laminates.h"
#include "tests/support/reference.h"

namespace clt {
namespace {

// Compares `actual` with `expected` entry by entry within `tolerance` (absolute) and names
// the first bad entry.
template <typename A, typename E>
void expect_all_near(const A& actual, const E& expected, double tolerance,
                     const std::string& what) {
  ASSERT_EQ(std::size(actual), std::size(expected)) << what;
  std::size_t i = 0;
  for (const auto& e : expected) {
    EXPECT_NEAR(actual[i], e, tolerance) << what << " entry " << i + 1;
    ++i;
  }
}

template <std::size_t N>
void expect_matrix_near(const std::array<std::array<double, N>, N>& actual,
                        const std::vector<std::vector<double>>& expected, double tolerance,
                        const std::string& what) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j) {
      EXPECT_NEAR(actual[i][j], expected[i][j], tolerance)
          << what << " (" << i + 1 << ", " << j + 1 << ")";
    }
  }
}

// A ply written with its own constants, as the tables below give them.
struct Layer {
  Lamina lamina;
  double angle = 0;
  double thickness = 0;
};

// The laminate of `layers`, one material per distinct set of constants.
Laminate laminate_of(const std::vector<Layer>& layers) {
  Laminate laminate;
  for (const Layer& layer : layers) {
    std::size_t m = 0;
    while (m < laminate.materials.size() &&
           std::memcmp(&laminate.materials[m].lamina, &layer.lamina, sizeof(Lamina)) != 0) {
      ++m;
    }
    if (m == laminate.materials.size()) laminate.add_material({"m", layer.lamina, 1, {}});
    laminate.plies.push_back({m, layer.angle, layer.thickness});
  }
  return laminate;
}

LaminateStiffness laminate_stiffness(const std::vector<Layer>& layers) {
  return clt::laminate_stiffness(laminate_of(layers));
}

std::vector<Layer> stack(const Lamina& lamina, double thickness,
                         const std::vector<double>& angles) {
  std::vector<Layer> layers;
  for (double angle : angles) layers.push_back({lamina, angle, thickness});
  return layers;
}

LoadCase loads(Vector6d resultants, double delta_t = 0, double delta_c = 0) {
  return {"", resultants, delta_t, delta_c};
}

// ---- Closed forms ----

TEST(DoubleAnalysis, IsotropicPlateMatchesPlateTheory) {
  // A single isotropic ply: A = Q h, B = 0, D = Q h^3 / 12, Ex = E, nu_xy = nu, Efx = E, and
  // under a moment Mx the face stress is 6 Mx / h^2 (Timoshenko, plates and shells).
  const double e = 70000, nu = 0.33, h = 2;
  const Lamina aluminium{e, e, nu, e / (2 * (1 + nu))};
  const std::vector<Layer> layers = stack(aluminium, h, {37.5});
  const LaminateStiffness s = laminate_stiffness(layers);
  const double q11 = e / (1 - nu * nu), q12 = nu * q11, q66 = e / (2 * (1 + nu));
  const double a = h, d = h * h * h / 12;
  expect_matrix_near(s.abd,
                     {{q11 * a, q12 * a, 0, 0, 0, 0},
                      {q12 * a, q11 * a, 0, 0, 0, 0},
                      {0, 0, q66 * a, 0, 0, 0},
                      {0, 0, 0, q11 * d, q12 * d, 0},
                      {0, 0, 0, q12 * d, q11 * d, 0},
                      {0, 0, 0, 0, 0, q66 * d}},
                     1e-9 * q11 * a, "ABD");
  EXPECT_NEAR(s.constants.ex, e, 1e-9 * e);
  EXPECT_NEAR(s.constants.ey, e, 1e-9 * e);
  EXPECT_NEAR(s.constants.gxy, q66, 1e-9 * e);
  EXPECT_NEAR(s.constants.nu_xy, nu, 1e-12);
  EXPECT_NEAR(s.constants.nu_yx, nu, 1e-12);
  EXPECT_NEAR(s.constants.efx, e, 1e-9 * e);
  EXPECT_NEAR(s.constants.efy, e, 1e-9 * e);

  const double mx = 50;
  const LoadResponse r = laminate_response(s, loads({0, 0, 0, mx, 0, 0}));
  const auto& ply = r.plies[0].faces;
  EXPECT_DOUBLE_EQ(ply[kTop].z, h / 2);
  EXPECT_DOUBLE_EQ(ply[kBottom].z, -h / 2);
  EXPECT_NEAR(ply[kTop].stress_xy[0], 6 * mx / (h * h), 1e-12 * mx);
  EXPECT_NEAR(ply[kBottom].stress_xy[0], -6 * mx / (h * h), 1e-12 * mx);
  EXPECT_NEAR(ply[kMiddle].stress_xy[0], 0, 1e-12 * mx);
  EXPECT_NEAR(ply[kTop].stress_xy[1], 0, 1e-12 * mx);
}

TEST(DoubleAnalysis, FreeHygrothermalExpansionIsStressFree) {
  // One orthotropic ply at 30 degrees, free to expand: the midplane strain is
  // alpha_bar dT + beta_bar dC, the material-axis strain (a1 dT + b1 dC, a2 dT + b2 dC, 0),
  // and no stress remains.
  const Lamina ply{140e3, 9e3, 0.3, 5e3, -0.3e-6, 28e-6, 0.01, 0.4};
  const double dt = -160, dc = 0.005, theta = 30 * M_PI / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  const double f1 = ply.alpha1 * dt + ply.beta1 * dc, f2 = ply.alpha2 * dt + ply.beta2 * dc;
  const LaminateStiffness st = laminate_stiffness(stack(ply, 0.125, {30}));
  const LoadResponse r = laminate_response(st, loads({}, dt, dc));
  expect_all_near(r.midplane,
                  std::vector<double>{f1 * c * c + f2 * s * s, f1 * s * s + f2 * c * c,
                                      2 * c * s * (f1 - f2), 0, 0, 0},
                  1e-15, "midplane");
  for (const FaceResponse& face : r.plies[0].faces) {
    expect_all_near(face.strain_12, std::vector<double>{f1, f2, 0}, 1e-15, "strain_12");
    expect_all_near(face.stress_xy, std::vector<double>{0, 0, 0}, 1e-9, "stress_xy");
    expect_all_near(face.stress_12, std::vector<double>{0, 0, 0}, 1e-9, "stress_12");
  }
}

TEST(DoubleAnalysis, AMirroredLaminateHasExactlyNoCoupling) {
  // Plies that mirror one another about the midplane: B, the thermal moments and the
  // curvatures of in-plane and hygrothermal loads are exactly zero (not residues of sums
  // that cancel), the heights of the upper half are those of the lower half negated, and
  // the midplane is +0. Thicknesses of 0.13 and 0.2 are not binary fractions, so running
  // sums from the bottom alone would not give these. A laminate one angle off the mirror
  // keeps its coupling.
  Lamina carbon{140e3, 9e3, 0.3, 5e3};
  carbon.alpha1 = -0.3e-6, carbon.alpha2 = 28e-6, carbon.beta2 = 0.4;
  const Lamina glass{38.6e3, 8.27e3, 0.26, 4.14e3, 8.6e-6, 22.1e-6};
  std::vector<Layer> half = {{carbon, 0, 0.13}, {glass, 45, 0.2}, {carbon, -45, 0.13},
                             {carbon, 90, 0.13}, {glass, 30, 0.2}};
  for (bool odd : {false, true}) {
    std::vector<Layer> layers = half;
    for (auto p = half.rbegin() + (odd ? 1 : 0); p != half.rend(); ++p) layers.push_back(*p);
    const LaminateStiffness s = laminate_stiffness(layers);
    ASSERT_TRUE(s.mirrored);
    const std::size_t n = layers.size();
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(s.plies[k].z_bottom, -s.plies[n - 1 - k].z_top) << "ply " << k + 1;
    }
    const double middle = odd ? (s.plies[n / 2].z_bottom + s.plies[n / 2].z_top) : s.plies[n / 2].z_bottom;
    EXPECT_EQ(middle, 0.0);
    EXPECT_FALSE(std::signbit(middle));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(s.abd[i][j + 3], 0.0);
        EXPECT_EQ(s.abd[i + 3][j], 0.0);
        EXPECT_EQ(s.compliance[i][j + 3], 0.0);
      }
    }
    const LoadResponse r = laminate_response(s, loads({120, -40, 30, 0, 0, 0}, -150, 0.01));
    for (int i = 3; i < 6; ++i) {
      EXPECT_EQ(r.hygrothermal[i], 0.0);
      EXPECT_EQ(r.midplane[i], 0.0);
    }
    // The A and D blocks are the sums they were (within rounding of the heights).
    std::vector<Layer> shifted = layers;
    shifted[0].angle = 1e-9;
    const LaminateStiffness u = laminate_stiffness(shifted);
    EXPECT_FALSE(u.mirrored);
    EXPECT_NE(u.abd[0][3], 0.0);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        const bool coupling = (i < 3) != (j < 3);
        if (!coupling) EXPECT_NEAR(s.abd[i][j], u.abd[i][j], 1e-9 * s.abd[i][i]) << i << j;
      }
    }
  }
}

TEST(DoubleAnalysis, QuarterTurnsAreExact) {
  // A symmetric cross-ply: theory has no shear coupling and B = 0. Whole quarter turns take
  // exact direction cosines, so the 16 and 26 terms are exactly zero; B keeps only the
  // rounding of the face coordinates.
  const Lamina ply{181e3, 10.3e3, 0.28, 7.17e3};
  const LaminateStiffness s = laminate_stiffness(stack(ply, 0.125, {0, 90, -90, 270, 90, 180}));
  for (int block : {0, 3}) {
    for (int i : {0, 1}) {
      EXPECT_EQ(s.abd[block + i][2], 0) << "row " << block + i + 1;
      EXPECT_EQ(s.abd[block + i][5], 0) << "row " << block + i + 1;
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(s.abd[i][j + 3], 0, 1e-15 * s.abd[0][0]) << "B " << i + 1 << j + 1;
    }
  }
}

// A ply at any angle is analysed at that angle modulo 360: the whole response of an
// unsymmetric two-ply laminate (the second ply at `angle`) equals, bit for bit, the one with
// the angle reduced by hand.
struct LargeAngleCase {
  const char* name;
  double angle;
  double reduced;
};
class LargeAngle : public testing::TestWithParam<LargeAngleCase> {};

TEST_P(LargeAngle, IsAnalysedAtItsReducedAngle) {
  const Lamina ply{181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6};
  const LoadCase load = loads({100, -20, 15, 1, 2, -0.5}, -50);
  const auto response = [&](double angle) {
    const LaminateStiffness s = laminate_stiffness(stack(ply, 0.125, {30, angle}));
    return std::pair(s.abd, laminate_response(s, load).plies[1].faces[kTop].stress_12);
  };
  const auto [abd, stress] = response(GetParam().angle);
  const auto [expected_abd, expected_stress] = response(GetParam().reduced);
  EXPECT_EQ(abd, expected_abd);
  EXPECT_EQ(stress, expected_stress);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, LargeAngle,
    testing::Values(LargeAngleCase{"Zero", 0, 0}, LargeAngleCase{"FullTurn", 360, 0},
                    LargeAngleCase{"TwoTurnsBack", -720, 0},
                    LargeAngleCase{"TenToThe16", 1e16, 280}, LargeAngleCase{"TenToThe300", 1e300, 0},
                    LargeAngleCase{"Plus360e3", 45 + 360e3, 45},
                    LargeAngleCase{"Plus360e9", 45 + 360e9, 45},
                    LargeAngleCase{"Plus360e13", 45 + 360e13, 45},
                    LargeAngleCase{"NegativeTurns", -315 - 360e6, -315},
                    LargeAngleCase{"Fraction", 37.5 + 3600, 37.5}),
    [](const testing::TestParamInfo<LargeAngleCase>& row) { return std::string(row.param.name); });

TEST(DoubleAnalysis, SharedPlyMatricesEqualTheirOwn) {
  // Plies that take Q, the direction cosines or Q-bar from the ply below (same material,
  // same or opposite angle) hold exactly what they would compute themselves.
  const Lamina carbon{141000, 9400, 0.3, 4600}, glass{45000, 12000, 0.28, 5500};
  const std::vector<Layer> layers{{carbon, 37.5, 0.1}, {carbon, -37.5, 0.1}, {carbon, -37.5, 0.1},
                                  {glass, 37.5, 0.2},  {glass, 37.5, 0.2},   {carbon, 0, 0.1},
                                  {carbon, -0.0, 0.1}, {carbon, 90, 0.1},    {carbon, -90, 0.1},
                                  {glass, 12.25, 0.2}, {carbon, -12.25, 0.1}};
  const LaminateStiffness s = laminate_stiffness(layers);
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const double theta = layers[k].angle * M_PI / 180;
    const bool quarter = std::fmod(layers[k].angle, 90) == 0;
    EXPECT_EQ(s.plies[k].c, quarter ? std::round(std::cos(theta)) + 0.0 : std::cos(theta)) << k;
    EXPECT_EQ(s.plies[k].s, quarter ? std::round(std::sin(theta)) + 0.0 : std::sin(theta)) << k;
    const Matrix3d q = reduced_stiffness(layers[k].lamina);
    EXPECT_EQ(s.plies[k].q, q) << "ply " << k + 1;
    EXPECT_EQ(s.plies[k].q_bar, transformed_stiffness(q, layers[k].angle)) << "ply " << k + 1;
  }
}

// ---- Published laminates (tests/support/published_laminates.h) ----
//
// Every value of the shared table, through clt::analyse, within the source's rounding:
// half a unit of its last printed digit, or, for a value the source gives less exactly
// than its digits claim (read off a figure, a unit off in its last digit), the bound the
// table gives with its reason. A value that lamination theory does not give from the
// source's own inputs (marked in the table) is held to the independent analysis of the
// same laminate (tests/support/reference.h) instead, must still differ from the source by
// more than its rounding, and stays within the table's bound of it.

namespace pub = laminate_tests::published;
namespace ref = laminate_tests::reference;

// The laminate of a published deck, one material for each of its material sets.
Laminate laminate_of(const ref::Deck& deck) {
  Laminate laminate;
  for (const ref::Material& m : deck.sets) {
    laminate.add_material(
        {"set", Lamina{m.e1, m.e2, m.nu12, m.g12, m.alpha1, m.alpha2}, m.thickness, {}});
  }
  for (const ref::Layer& p : deck.plies) {
    const auto set = static_cast<std::size_t>(p.set - 1);
    laminate.plies.push_back({set, p.angle, deck.sets[set].thickness});
  }
  return laminate;
}

Analysis analyse_deck(const ref::Deck& deck) {
  const LoadCase load{
      "published",
      {deck.loads[0], deck.loads[1], deck.loads[2], deck.loads[3], deck.loads[4], deck.loads[5]},
      deck.delta_t,
      0};
  return analyse(laminate_of(deck), std::span<const LoadCase>(&load, 1));
}

// The value of a check in the core's analysis of the case's deck.
double value_of(const Analysis& a, const ref::Deck& deck, const pub::Check& c) {
  const CaseResult& r = a.cases.at(0);
  const std::size_t i = c.index;
  const Matrix6d& abd = a.stiffness.abd;
  const LaminateConstants& k = a.stiffness.constants;
  switch (c.quantity) {
    case pub::Quantity::kStiffness:
      return abd[i % 6][i / 6];
    case pub::Quantity::kCompliance:
      return a.stiffness.compliance[i % 6][i / 6];
    case pub::Quantity::kStrain:
      return r.midplane[i];
    case pub::Quantity::kStress:
      return r.plies.at(i / 3).faces[kMiddle].stress_12[i % 3];
    case pub::Quantity::kPlyStiffness:
      return a.stiffness.plies.at(i / 9).q_bar[i % 9 / 3][i % 3];
    case pub::Quantity::kBottomStress12:
      return r.plies.at(i / 3).faces[kBottom].stress_12[i % 3];
    case pub::Quantity::kTopStress12:
      return r.plies.at(i / 3).faces[kTop].stress_12[i % 3];
    case pub::Quantity::kBottomStressXy:
      return r.plies.at(i / 3).faces[kBottom].stress_xy[i % 3];
    case pub::Quantity::kTopStressXy:
      return r.plies.at(i / 3).faces[kTop].stress_xy[i % 3];
    case pub::Quantity::kThermalForce:
      return r.hygrothermal[i] / deck.delta_t;
    case pub::Quantity::kConstant: {
      const double constants[7] = {k.ex, k.ey, k.gxy, k.nu_xy, k.nu_yx, k.efx, k.efy};
      return constants[i];
    }
    case pub::Quantity::kMembraneConstant: {
      const double h = a.stiffness.thickness;
      const double det = abd[0][0] * abd[1][1] - abd[0][1] * abd[0][1];
      const double constants[3] = {det / (h * abd[1][1]), det / (h * abd[0][0]),
                                   abd[0][1] / abd[1][1]};
      return constants[i];
    }
  }
  return std::nan("");
}

double value_of(const ref::Analysis& a, const pub::Check& c) {
  switch (c.quantity) {
    case pub::Quantity::kStiffness:
      return a.stiffness[c.index];
    case pub::Quantity::kCompliance:
      return a.compliance[c.index];
    case pub::Quantity::kStrain:
      return a.strains[c.index];
    case pub::Quantity::kStress:
      return a.ply_stresses.at(c.index / 3)[c.index % 3];
    default:
      return std::nan("");
  }
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// The comparison, apart so that it can be shown to fail.
std::vector<std::string> disagreements(const pub::PublishedCase& c) {
  const Analysis a = analyse_deck(c.deck);
  std::vector<std::string> bad;
  for (const pub::Check& check : c.checks) {
    const double value = value_of(a, c.deck, check);
    // Published decimals are not exact in binary: one part in 10^9 of slack, no more.
    auto within = [&](double expected, double tolerance) {
      return std::fabs(value - expected) <= tolerance * (1 + 1e-9);
    };
    const double rounding = check.expected.half_unit;
    const std::string line =
        check.label + ": " + number(value) + ", published " + number(check.expected.value) + " +- ";
    if (check.not_reproduced.empty()) {
      const double tolerance = check.inexact_within > 0 ? check.inexact_within : rounding;
      if (!within(check.expected.value, tolerance)) {
        bad.push_back(line + number(tolerance) +
                      (check.inexact.empty() ? "" : " (" + check.inexact + ")"));
      }
      continue;
    }
    const double independent = value_of(ref::analyse(c.deck), check);
    const std::string why = " (" + check.not_reproduced + ")";
    if (!within(independent, rounding)) {
      bad.push_back(line + number(rounding) + ", independent analysis " + number(independent) +
                    why);
    } else if (within(check.expected.value, rounding)) {
      bad.push_back(line + number(rounding) + ": reproduced after all, drop the mark" + why);
    } else if (check.inexact_within > 0 && !within(check.expected.value, check.inexact_within)) {
      bad.push_back(line + number(check.inexact_within) + why);
    }
  }
  return bad;
}

class PublishedLaminate : public testing::TestWithParam<const pub::PublishedCase*> {};

TEST_P(PublishedLaminate, AnalysisGivesThePublishedValues) {
  const pub::PublishedCase& c = *GetParam();
  SCOPED_TRACE(c.source);
  ASSERT_FALSE(c.checks.empty());
  for (const std::string& problem : disagreements(c)) ADD_FAILURE() << problem;
}

std::vector<const pub::PublishedCase*> published_cases() {
  std::vector<const pub::PublishedCase*> all;
  for (const pub::PublishedCase& c : pub::cases()) all.push_back(&c);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Sources, PublishedLaminate, testing::ValuesIn(published_cases()),
                         [](const auto& row) { return std::string(row.param->name); });

// The comparison can fail: a glass/epoxy whose transverse modulus is typed 1 % high moves
// Berthelot's A22 (51.277e3) by about 1 %, far outside its rounding.
TEST(PublishedLaminates, ALaminateOnePercentOffIsCaught) {
  pub::PublishedCase altered = pub::find_case("BerthelotUnequalPlies");
  for (ref::Material& m : altered.deck.sets) m.e2 *= 1.01;
  bool a22 = false;
  for (const std::string& problem : disagreements(altered)) {
    a22 = a22 || problem.rfind("stiffness(2,2):", 0) == 0;
  }
  EXPECT_TRUE(a22) << "A22 of a transverse modulus 1 % high was not caught";
}

// Example V9.3's thermal force per degree, 0.06232 N/(mm C) as printed, is the
// quasi-isotropic closed form (h/2)((Q11 + Q12) a1 + (Q12 + Q22) a2) = 0.062399 to the
// analysis's precision.
TEST(PublishedLaminates, AerospatialeV93ThermalForceIsItsClosedForm) {
  const pub::PublishedCase& c = pub::find_case("AerospatialeV93Cooldown");
  const Analysis a = analyse_deck(c.deck);
  const double dt = c.deck.delta_t;
  EXPECT_NEAR(a.cases[0].hygrothermal[0] / dt, 0.062399, 5e-7);
}

// Tsai's [0_3/90] constants come from A^-1 alone; ours from the full compliance, which for
// this unsymmetric laminate includes the bending coupling and gives a much lower Ex.
TEST(PublishedLaminates, BendingCouplingLowersTsaiThreeToOneEx) {
  const pub::PublishedCase& c = pub::find_case("TsaiT300On5208ThreeToOne");
  const Analysis a = analyse_deck(c.deck);
  EXPECT_LT(a.stiffness.constants.ex, 138880 * 0.9);
}

// ---- Against the independent reference ----

struct RandomCase {
  const char* name;
  int plies;
  unsigned seed;
};

class AgainstReference : public testing::TestWithParam<RandomCase> {};

// Relative to the largest magnitude of the array, as a result is judged.
template <typename A, typename E>
void expect_array_close(const A& actual, const E& expected, const std::string& what) {
  double scale = 0;
  for (double e : expected) scale = std::max(scale, std::abs(e));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-10 * scale) << what << " entry " << i + 1;
  }
}

TEST_P(AgainstReference, EveryNumberAgrees) {
  std::mt19937 rng(GetParam().seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const Lamina materials[3] = {{140e3, 9e3, 0.3, 5e3, -0.3e-6, 28e-6, 0, 0.4e-2},
                               {38e3, 9e3, 0.32, 3.6e3, 7e-6, 22e-6, 0.001, 0.3e-2},
                               {70e3, 70e3, 0.33, 26.3e3, 23e-6, 23e-6, 0, 0}};
  std::vector<Layer> layers;
  std::vector<double_reference::Ply> plies;
  for (int k = 0; k < GetParam().plies; ++k) {
    const Lamina& m = materials[rng() % 3];
    const double angle =
        rng() % 2 ? 15.0 * (static_cast<int>(rng() % 25) - 12) : -90 + 180 * unit(rng);
    const double t = 0.05 + 0.3 * unit(rng);
    layers.push_back({m, angle, t});
    plies.push_back({m.e1, m.e2, m.nu12, m.g12, m.alpha1, m.alpha2, m.beta1, m.beta2, angle, t});
  }
  Vector6d n;
  for (double& x : n) x = 200 * unit(rng) - 100;
  const LoadCase load{"", n, -150 * unit(rng), 0.01 * unit(rng)};

  const LaminateStiffness s = laminate_stiffness(layers);
  const LoadResponse r = laminate_response(s, load);
  const double_reference::Result ref =
      double_reference::analyse(plies, n, load.delta_t, load.delta_c);

  EXPECT_NEAR(s.thickness, ref.thickness, 1e-12 * ref.thickness);
  auto flat = [](const auto& m) {
    std::vector<double> v;
    for (const auto& row : m) v.insert(v.end(), row.begin(), row.end());
    return v;
  };
  expect_array_close(flat(s.abd), flat(ref.abd), "ABD");
  expect_array_close(flat(s.compliance), flat(ref.compliance), "compliance");
  const LaminateConstants& e = s.constants;
  expect_array_close(
      std::vector<double>{e.ex, e.ey, e.gxy, e.nu_xy, e.nu_yx, e.efx, e.efy},
      std::vector<double>{ref.ex, ref.ey, ref.gxy, ref.nu_xy, ref.nu_yx, ref.efx, ref.efy},
      "constants");
  expect_array_close(r.hygrothermal, ref.hygrothermal, "hygrothermal");
  expect_array_close(r.midplane, ref.midplane, "midplane");
  ASSERT_EQ(r.plies.size(), ref.faces.size());
  for (std::size_t k = 0; k < ref.faces.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const FaceResponse& a = r.plies[k].faces[f];
      const double_reference::FaceState& b = ref.faces[k][f];
      const std::string where = "ply " + std::to_string(k + 1) + " face " + std::to_string(f);
      EXPECT_NEAR(a.z, b.z, 1e-12 * ref.thickness) << where;
      expect_array_close(a.strain_xy, b.strain_xy, where + " strain_xy");
      expect_array_close(a.strain_12, b.strain_12, where + " strain_12");
      expect_array_close(a.stress_xy, b.stress_xy, where + " stress_xy");
      expect_array_close(a.stress_12, b.stress_12, where + " stress_12");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RandomLaminates, AgainstReference,
                         testing::Values(RandomCase{"OnePly", 1, 1}, RandomCase{"TwoPlies", 2, 2},
                                         RandomCase{"SevenPlies", 7, 3},
                                         RandomCase{"ThirtyThreePlies", 33, 4},
                                         RandomCase{"TwoHundredPlies", 200, 5}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Refusals ----

struct RefusalCase {
  const char* name;
  std::vector<Layer> layers;
  Vector6d resultants;
  AnalysisError::Kind kind;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ThrowsItsKind) {
  const RefusalCase& c = GetParam();
  try {
    const LaminateStiffness s = laminate_stiffness(c.layers);
    laminate_response(s, loads(c.resultants));
    FAIL() << "no error";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), c.kind) << e.what();
  }
}

const Lamina kCarbon{140e3, 9e3, 0.3, 5e3};

INSTANTIATE_TEST_SUITE_P(
    DoubleAnalysis, Refusal,
    testing::Values(
        RefusalCase{"NoPlies", {}, {}, AnalysisError::Kind::kNoPlies},
        // nu12^2 = E1/E2 exactly: 1 - nu12 nu21 = 0.
        RefusalCase{"IndefinitePly", {{{4, 1, 2, 1}, 0, 1}}, {}, AnalysisError::Kind::kInvalidPly},
        RefusalCase{
            "ZeroShearModulus", {{{4, 1, 0.2, 0}, 0, 1}}, {}, AnalysisError::Kind::kInvalidPly},
        RefusalCase{"ZeroThickness", {{kCarbon, 0, 0}}, {}, AnalysisError::Kind::kInvalidPly},
        // z^3 underflows to zero, so D vanishes.
        RefusalCase{"VanishingBendingStiffness",
                    {{kCarbon, 0, 1e-120}},
                    {},
                    AnalysisError::Kind::kSingularLaminate},
        RefusalCase{"InfiniteStiffness",
                    {{{1e300, 1e300, 0.3, 1e300}, 0, 1e10}},
                    {},
                    AnalysisError::Kind::kNotFinite},
        RefusalCase{"InfiniteStrain",
                    {{{1e-10, 1e-10, 0.3, 1e-10}, 0, 1}},
                    {1e300, 0, 0, 0, 0, 0},
                    AnalysisError::Kind::kNotFinite}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace clt
