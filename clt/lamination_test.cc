#include "clt/lamination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/double_reference.h"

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

// ---- Published laminates (shared/validation-cases.md) ----

const Lamina kT300Bsl914{130000, 4650, 0.35, 4650, -1.0e-6, 40e-6};

TEST(PublishedLaminates, AerospatialeC6TwentyPlyMembrane) {
  // Aerospatiale composite stress manual MTS006, Example C6 (quoted in okoham/composites,
  // test_aerospatiale_C6.py).
  const std::vector<double> angles{45, -45, 0,   90, 0,  90, 45, -45, 0,   90,
                                   90, 0,   -45, 45, 90, 0,  90, 0,   -45, 45};
  const std::vector<Layer> layers = stack(kT300Bsl914, 0.13, angles);
  const Matrix3d q = reduced_stiffness(kT300Bsl914);
  expect_matrix_near(transformed_stiffness(q, 0),
                     {{130572.13, 1634.66, 0}, {1634.66, 4670.46, 0}, {0, 0, 4650}}, 0.01,
                     "Q-bar 0");
  expect_matrix_near(
      transformed_stiffness(q, 45),
      {{39278.0, 29978.0, 31475.4}, {29978.0, 39278.0, 31475.4}, {31475.4, 31475.4, 32993.3}}, 0.1,
      "Q-bar 45");
  const LaminateStiffness s = laminate_stiffness(layers);
  const double h = s.thickness;
  EXPECT_NEAR(s.abd[0][0] / h, 56284.0, 0.1);
  EXPECT_NEAR(s.abd[0][1] / h, 12972.0, 0.1);
  EXPECT_NEAR(s.abd[2][2] / h, 15987.3, 0.1);

  const LoadResponse r = laminate_response(s, loads({308.3, -22.2, 449.2, 0, 0, 0}));
  expect_all_near(r.midplane, std::vector<double>{2262e-6, -673e-6, 10807e-6, 0, 0, 0}, 0.6e-6,
                  "midplane");
  struct Expected {
    double angle;
    Vector3d sigma;
  };
  for (const Expected& e :
       {Expected{0, {294.2, 0.6, 50.3}}, Expected{45, {801.7, -11.4, -13.6}},
        Expected{-45, {-591.7, 21.4, 13.6}}, Expected{90, {-84.2, 9.5, -50.3}}}) {
    const auto k = std::find(angles.begin(), angles.end(), e.angle) - angles.begin();
    for (const FaceResponse& face : r.plies[k].faces) {
      expect_all_near(face.stress_12, e.sigma, 0.06, "ply at " + std::to_string(e.angle));
    }
  }
}

TEST(PublishedLaminates, BerthelotUnsymmetricUnequalPlies) {
  // Berthelot, Composite Materials (Springer 1999), Example 14.5.5, quoted in
  // okoham/composites test_berthelot_1455.py; face stresses read from a figure (+-1 MPa).
  const Lamina glass{38000, 9000, 0.32, 3600};
  const std::vector<Layer> layers{
      {glass, 15, 1.5}, {glass, -30, 1.0}, {glass, -15, 1.5}, {glass, 30, 1.0}};
  const LaminateStiffness s = laminate_stiffness(layers);
  expect_matrix_near(s.abd,
                     {{158.22e3, 30.432e3, 0, -13.384e3, 5.2247e3, -1.6154e3},
                      {30.432e3, 51.277e3, 0, 5.2247e3, 2.9342e3, 5.9258e3},
                      {0, 0, 33.676e3, -1.6154e3, 5.9258e3, 5.2247e3},
                      {-13.384e3, 5.2247e3, -1.6154e3, 327.38e3, 64.271e3, 60.686e3},
                      {5.2247e3, 2.9342e3, 5.9258e3, 64.271e3, 107.32e3, 15.438e3},
                      {-1.6154e3, 5.9258e3, 5.2247e3, 60.686e3, 15.438e3, 71.025e3}},
                     6, "ABD");
  const LoadResponse r = laminate_response(s, loads({1000, 500, 250, 0, 0, 0}));
  expect_all_near(r.midplane,
                  std::vector<double>{5.064e-3, 6.897e-3, 7.836e-3, 0.580e-3, -1.027e-3, -1.309e-3},
                  0.6e-6, "midplane");
  const Vector3d bottom_12[4] = {{283, 78, 45}, {86, 106, 6}, {151, 90, 21}, {333, 52, 9}};
  const Vector3d top_12[4] = {{289, 71, 35}, {112, 97, 8}, {193, 76, 19}, {318, 50, 1.4}};
  for (int k = 0; k < 4; ++k) {
    const std::string ply = "ply " + std::to_string(k + 1);
    expect_all_near(r.plies[k].faces[kBottom].stress_12, bottom_12[k], 1.0, ply + " bottom");
    expect_all_near(r.plies[k].faces[kTop].stress_12, top_12[k], 1.0, ply + " top");
  }
  expect_all_near(r.plies[0].faces[kBottom].stress_xy, Vector3d{246, 114, 91}, 1.0, "xy 1");
  expect_all_near(r.plies[3].faces[kTop].stress_xy, Vector3d{250, 118, 116}, 1.0, "xy 4");
}

TEST(PublishedLaminates, AerospatialeV93CuringStresses) {
  // Aerospatiale MTS006, Example V9.3 (quoted in okoham/composites test_aerospatiale_V93.py):
  // [0/45/-45/90]s cooled by 160 degrees.
  const std::vector<Layer> layers = stack(kT300Bsl914, 0.13, {0, 45, -45, 90, 90, -45, 45, 0});
  const LaminateStiffness s = laminate_stiffness(layers);
  // The printed A12, A66 and N^T lie 0.07 to 0.13 % below the quasi-isotropic closed forms
  // (h/8)(Q11 + Q22 + 6 Q12 - 4 Q66), (h/8)(Q11 + Q22 - 2 Q12 + 4 Q66) and
  // (h/2)((Q11 + Q12) a1 + (Q12 + Q22) a2) dT, which give 16438.6, 19574.5 and 0.062399.
  EXPECT_NEAR(s.abd[0][0], 55580, 55580 * 2e-4);
  EXPECT_NEAR(s.abd[0][1], 16420, 16420 * 2e-3);
  EXPECT_NEAR(s.abd[2][2], 19560, 19560 * 2e-3);
  const double dt = -160;
  const LoadResponse r = laminate_response(s, loads({}, dt));
  EXPECT_NEAR(r.hygrothermal[0] / dt, 0.06232, 0.06232 * 2e-3);
  EXPECT_NEAR(r.hygrothermal[1] / dt, 0.06232, 0.06232 * 2e-3);
  EXPECT_NEAR(r.hygrothermal[0] / dt, 0.062399, 5e-7);
  expect_all_near(r.midplane, std::vector<double>{-138.5e-6, -138.5e-6, 0, 0, 0, 0}, 0.15e-6,
                  "midplane");
  for (const PlyResponse& ply : r.plies) {
    for (const FaceResponse& face : ply.faces) {
      expect_all_near(face.stress_12, Vector3d{-28.8, 28.8, 0}, 0.05, "curing stress");
    }
  }
}

TEST(PublishedLaminates, CapUnsymmetricAnglePlyFaces) {
  // ETH Zurich CAP output for [20/-20/20/-20], quoted in okoham/composites test_clt.py
  // (class test_cap).
  const Lamina t300{135000, 10000, 0.27, 5000};
  const LaminateStiffness s = laminate_stiffness(stack(t300, 0.125, {20, -20, 20, -20}));
  expect_matrix_near(s.abd,
                     {{54299.5, 7573.5, 0, 0, 0, -1094.1},
                      {7573.5, 6161.8, 0, 0, 0, -168.1},
                      {0, 0, 8716.1, -1094.1, -168.1, 0},
                      {0, 0, -1094.1, 1131.2, 157.8, 0},
                      {0, 0, -168.1, 157.8, 128.4, 0},
                      {-1094.1, -168.1, 0, 0, 0, 181.6}},
                     0.06, "ABD");
  const LoadResponse r = laminate_response(s, loads({0, 0, 120, 340, 0, 0}));
  const Vector3d bottom_xy[4] = {{-7654.7, 77.6, -2058.9},
                                 {-6859.0, -427.0, 2538.9},
                                 {2021.1, 310.6, 1006.3},
                                 {2816.8, -194.1, -526.3}};
  const Vector3d top_12[4] = {{-2802.9, 180.2, 564.5},
                              {-2467.9, 136.2, 221.1},
                              {7738.6, -452.5, -122.3},
                              {8073.6, -496.6, 907.9}};
  for (int k = 0; k < 4; ++k) {
    const std::string ply = "ply " + std::to_string(k + 1);
    expect_all_near(r.plies[k].faces[kBottom].stress_xy, bottom_xy[k], 0.06, ply + " bottom");
    expect_all_near(r.plies[k].faces[kTop].stress_12, top_12[k], 0.06, ply + " top");
  }
}

TEST(PublishedLaminates, EngineeringConstants) {
  // Tsai, Theory of Composites Design, eq. 4.15 ([0_3/90] T300/5208, Ex to 0.1 %), quoted in
  // okoham/composites test_clt.py. Tsai's constants come from A^-1 alone; ours from the
  // full compliance, which for this unsymmetric laminate includes the bending coupling and
  // gives less. So Tsai's figures check A here.
  const Lamina t300_5208{181000, 10300, 0.28, 7170};
  const LaminateStiffness tsai = laminate_stiffness(stack(t300_5208, 0.125, {0, 0, 0, 90}));
  const Matrix6d& a = tsai.abd;
  const double h = tsai.thickness;
  EXPECT_NEAR((a[0][0] * a[1][1] - a[0][1] * a[0][1]) / (h * a[1][1]), 138880, 138880 * 1e-3);
  EXPECT_NEAR((a[0][0] * a[1][1] - a[0][1] * a[0][1]) / (h * a[0][0]), 53150, 53150 * 1e-3);
  EXPECT_NEAR(a[0][1] / a[1][1], 0.054, 0.0005);
  EXPECT_LT(tsai.constants.ex, 138880 * 0.9);

  // Case F2 of the validation cases: [0/90]s, derived independently.

  const LaminateStiffness f2 = laminate_stiffness(stack(t300_5208, 0.125, {0, 90, 90, 0}));
  EXPECT_NEAR(f2.constants.ex, 95991, 0.5);
  EXPECT_NEAR(f2.constants.ey, 95991, 0.5);
  EXPECT_NEAR(f2.constants.gxy, 7170, 0.5);
  EXPECT_NEAR(f2.constants.nu_xy, 0.03015, 0.000005);
  EXPECT_NEAR(f2.constants.nu_yx, 0.03015, 0.000005);
  EXPECT_NEAR(f2.constants.efx, 160114, 0.5);
  EXPECT_NEAR(f2.constants.efy, 31727, 0.5);
}

TEST(PublishedLaminates, HsbCrossPlyBendingStiffness) {
  // HSB 37103-03 B (1991), quoted in okoham/composites test_clt.py (TransverseShearTest).
  const Lamina t300{141000, 9400, 0.30, 4600};
  const Matrix3d q = reduced_stiffness(t300);
  expect_matrix_near(q, {{141850, 2840, 0}, {2840, 9460, 0}, {0, 0, 4600}}, 5, "Q");
  const LaminateStiffness s = laminate_stiffness(stack(t300, 0.25, {0, 90, 90, 0}));
  expect_matrix_near(Matrix3d{{{s.abd[3][3], s.abd[3][4], s.abd[3][5]},
                               {s.abd[4][3], s.abd[4][4], s.abd[4][5]},
                               {s.abd[5][3], s.abd[5][4], s.abd[5][5]}}},
                     {{10442, 236, 0}, {236, 2167, 0}, {0, 0, 383}}, 0.5, "D");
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
