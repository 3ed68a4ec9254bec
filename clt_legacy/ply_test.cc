#include "clt_legacy/ply.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "clt_legacy/assembly.h"
#include "clt_legacy/gauss_jordan.h"
#include "clt_legacy/laminate.h"

namespace clt_legacy {
namespace {

// Q-bar from the textbook closed form (rotation of the reduced stiffnesses), in double.
// The angle is converted with the programs' constant 3.14159, so that the coupling
// residues of 90 and 180 degree plies (cs of the order of 1e-6) are part of the reference.
std::array<double, 9> closed_form_q_bar(const MaterialSet& m, double angle_degrees) {
  const double nu21 = double(m.nu12) * m.e2 / m.e1;
  const double d = 1.0 - double(m.nu12) * nu21;
  const double q11 = m.e1 / d, q22 = m.e2 / d, q12 = m.nu12 * double(m.e2) / d, q66 = m.g12;
  const double th = angle_degrees * double(3.14159f) / 180.0;
  const double c = std::cos(th), s = std::sin(th);
  const double c2 = c * c, s2 = s * s, c4 = c2 * c2, s4 = s2 * s2;
  const double b11 = q11 * c4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s4;
  const double b22 = q11 * s4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c4;
  const double b12 = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s4 + c4);
  const double b16 = (q11 - q12 - 2 * q66) * s * c2 * c + (q12 - q22 + 2 * q66) * s2 * s * c;
  const double b26 = (q11 - q12 - 2 * q66) * s2 * s * c + (q12 - q22 + 2 * q66) * s * c2 * c;
  const double b66 = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s4 + c4);
  return {b11, b12, b16, b12, b22, b26, b16, b26, b66};  // column-major, symmetric
}

// Every entry within `relative` of the largest entry of `expected`; names the bad (i, j).
template <typename A, typename B>
void ExpectMatrixNear(const A& actual, const B& expected, int n, double relative) {
  double scale = 0;
  for (double v : expected) scale = std::max(scale, std::fabs(v));
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      const std::size_t at_ij = static_cast<std::size_t>(i - 1 + (j - 1) * n);
      EXPECT_NEAR(actual[at_ij], expected[at_ij], relative * scale)
          << "at (" << i << ", " << j << ")";
    }
  }
}

const MaterialSet kT300{130000, 4650, 0.35f, 4650, 0.13f};

class QBarAngleTest : public testing::TestWithParam<double> {};

TEST_P(QBarAngleTest, MatchesTheClosedFormAndIsSymmetric) {
  const PlyMatrices p = ply_matrices(kT300, static_cast<Real>(GetParam()));
  ASSERT_EQ(p.status, kSolved);
  ExpectMatrixNear(p.q_bar, closed_form_q_bar(kT300, GetParam()), 3, 2e-6);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j < i; ++j) {
      EXPECT_NEAR(at(p.q_bar, i, j), at(p.q_bar, j, i), 1e-6 * at(p.q_bar, 1, 1));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, QBarAngleTest,
                         testing::Values(0.0, 15.0, 30.0, 45.0, -45.0, 60.0, 90.0, -72.5, 180.0));

// Aerospatiale composite stress manual MTS006, Example C6 (T300/BSL914): published Q-bar.
TEST(QBar, PublishedT300Values) {
  const std::array<double, 9> q0{130572.13, 1634.66, 0, 1634.66, 4670.46, 0, 0, 0, 4650};
  const std::array<double, 9> q45{39278.0, 29978.0, 31475.4, 29978.0, 39278.0,
                                  31475.4, 31475.4, 31475.4, 32993.3};
  const std::array<double, 9> q90{4670.46, 1634.66, 0, 1634.66, 130572.13, 0, 0, 0, 4650};
  ExpectMatrixNear(ply_matrices(kT300, 0).q_bar, q0, 3, 1e-6);
  ExpectMatrixNear(ply_matrices(kT300, 45).q_bar, q45, 3, 4e-6);  // to 0.1 plus rounding
  // 3.14159 is not pi: at 90 degrees Q-bar(2,3) is 0.15 instead of the published 0.
  ExpectMatrixNear(ply_matrices(kT300, 90).q_bar, q90, 3, 2e-6);
}

// Tsai, Theory of Composites Design, Table 3.2 (T300/5208): Q and S = Q^-1.
TEST(QBar, PublishedTsaiStiffnessAndCompliance) {
  const MaterialSet t300_5208{181000, 10300, 0.28f, 7170, 0.125f};
  const PlyMatrices p = ply_matrices(t300_5208, 0);
  const std::array<double, 9> q{181810, 2897, 0, 2897, 10346, 0, 0, 0, 7170};
  const std::array<double, 9> s{5.52e-6, -1.55e-6, 0, -1.55e-6, 97.09e-6, 0, 0, 0, 139.47e-6};
  ExpectMatrixNear(p.q_bar, q, 3, 3e-5);  // published to five digits (181.81 GPa)
  ExpectMatrixNear(p.s, s, 3, 4e-5);      // published to 0.01e-6
}

TEST(QBar, OppositeAnglesDifferOnlyInTheCouplingSigns) {
  const Matrix3 plus = ply_matrices(kT300, 45).q_bar;
  const Matrix3 minus = ply_matrices(kT300, -45).q_bar;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const bool coupling = (i == 3) != (j == 3);
      EXPECT_FLOAT_EQ(at(minus, i, j), coupling ? -at(plus, i, j) : at(plus, i, j));
    }
  }
}

TEST(QBar, IsotropicMaterialIsTheSameAtEveryAngle) {
  const MaterialSet steel{200, 200, 0.25f, isotropic_shear_modulus(200, 0.25f), 1};
  const Matrix3 q0 = ply_matrices(steel, 0).q_bar;
  for (Real angle : {17.0f, 45.0f, 90.0f, -130.0f}) {
    ExpectMatrixNear(ply_matrices(steel, angle).q_bar, q0, 3, 2e-6);
  }
  // E / (1 - nu^2) (1, nu, 0; nu, 1, 0; 0, 0, (1 - nu) / 2)
  const double f = 200 / (1 - 0.0625);
  ExpectMatrixNear(q0, std::array<double, 9>{f, 0.25 * f, 0, 0.25 * f, f, 0, 0, 0, 0.375 * f}, 3,
                   1e-6);
}

TEST(QBar, SingularCompliance) {
  // nu12 = 1 with E1 = E2: the in-plane compliance block has equal rows.
  const MaterialSet m{100, 100, 1, isotropic_shear_modulus(100, 1), 1};
  EXPECT_EQ(ply_matrices(m, 0).status, kSingular);
}

TEST(MatrixProduct, IdentityAndVectorProducts) {
  const Matrix3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Matrix3 b{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(product(identity, b), b);
  EXPECT_EQ(product(b, Vector3{1, 0, 0}), (Vector3{1, 2, 3}));
  EXPECT_EQ(product(b, Vector3{0, 1, 1}), (Vector3{11, 13, 15}));
  // A row count below 1 leaves the result alone.
  Real c[1] = {42};
  matrix_product(3, 3, 3, 0, 3, 1, b.data(), b.data(), c);
  EXPECT_EQ(c[0], 42);
}

// The stiffness of plies (set, angle) stacked bottom to top.
Matrix6 stiffness(const std::vector<MaterialSet>& sets, const std::vector<Ply>& plies) {
  Laminate lam;
  for (std::size_t i = 0; i < sets.size(); ++i) lam.sets[i] = sets[i];
  lam.set_count = static_cast<int>(sets.size());
  for (const Ply& p : plies) add_ply(lam, p.set, p.angle);
  centre_faces(lam);
  Matrix6 abd{};
  for (int k = 1; k <= lam.ply_count; ++k) {
    assemble_ply(ply_matrices(lam.ply_set(k), lam.ply(k).angle).q_bar,
                 ply_weights(lam.z_bottom(k), lam.z_top(k)), abd.data(), 6);
  }
  return abd;
}

double largest(const Matrix6& m) {
  double s = 0;
  for (Real v : m) s = std::max(s, std::fabs(double(v)));
  return s;
}

TEST(Assembly, OneIsotropicPly) {
  const MaterialSet al{70000, 70000, 0.3f, isotropic_shear_modulus(70000, 0.3f), 2};
  const Matrix6 abd = stiffness({al}, {{1, 30}});
  const Matrix3 q = ply_matrices(al, 0).q_bar;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const double tol = 2e-6 * at(q, 1, 1);
      EXPECT_NEAR(at(abd, i, j), at(q, i, j) * 2.0, 2 * tol) << i << j;
      EXPECT_NEAR(at(abd, i, j + 3), 0, tol) << i << j;
      EXPECT_NEAR(at(abd, i + 3, j + 3), at(q, i, j) * 8.0 / 12.0, tol) << i << j;
    }
  }
}

// HSB 37103-03 B (1991): T300/epoxy [0/90/90/0], t = 0.25 mm: D published in N mm.
TEST(Assembly, PublishedCrossPlyBendingStiffness) {
  const MaterialSet t300{141000, 9400, 0.3f, 4600, 0.25f};
  const Matrix6 abd = stiffness({t300}, {{1, 0}, {1, 90}, {1, 90}, {1, 0}});
  const double d[3][3] = {{10442, 236, 0}, {236, 2167, 0}, {0, 0, 383}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(at(abd, i + 3, j + 3), d[i - 1][j - 1], 0.5) << i << j;
      EXPECT_NEAR(at(abd, i, j + 3), 0, 1e-6 * largest(abd)) << "B of a symmetric layup";
    }
  }
}

TEST(Assembly, TwoPlyCrossPlyCouplesWithTheSignOfItsBottomPly) {
  const MaterialSet m{140, 10, 0.3f, 5, 1};
  const Matrix6 zero_at_bottom = stiffness({m}, {{1, 0}, {1, 90}});
  EXPECT_LT(at(zero_at_bottom, 1, 4), 0);
  EXPECT_NEAR(at(zero_at_bottom, 1, 4), -at(zero_at_bottom, 2, 5), 1e-5);
  // (Q22 - Q11) t^2 / 2 with t = 1: B11 = ((10 - 140) / (1 - 0.09 * 10 / 140)) / 2.
  EXPECT_NEAR(at(zero_at_bottom, 1, 4), -130.0 / (1 - 0.009 * 10 / 14) / 2, 1e-3);
  const Matrix6 ninety_at_bottom = stiffness({m}, {{1, 90}, {1, 0}});
  EXPECT_NEAR(at(ninety_at_bottom, 1, 4), -at(zero_at_bottom, 1, 4), 1e-5);
}

TEST(Assembly, BalancedSymmetricAnglePlyHasBendingTwistOnly) {
  const MaterialSet m{140, 10, 0.3f, 5, 1};
  const Matrix6 abd = stiffness({m}, {{1, 45}, {1, -45}, {1, -45}, {1, 45}});
  const double scale = largest(abd);
  EXPECT_NEAR(at(abd, 1, 3), 0, 1e-6 * scale);
  EXPECT_NEAR(at(abd, 2, 3), 0, 1e-6 * scale);
  EXPECT_GT(std::fabs(at(abd, 4, 6)), 0.01 * scale);
  EXPECT_GT(std::fabs(at(abd, 5, 6)), 0.01 * scale);
}

TEST(Assembly, ComplianceTimesStiffnessIsTheIdentity) {
  const MaterialSet a{135000, 10000, 0.27f, 5000, 0.125f};
  const MaterialSet b{38600, 8270, 0.26f, 4140, 0.2f};
  const Matrix6 abd = stiffness({a, b}, {{1, 0}, {2, 45}, {1, -30}, {2, 90}, {1, 60}});
  Matrix6 compliance = abd;
  int status = 0, pivots[6];
  Real det = 0;
  gauss_jordan(status, 6, 6, compliance.data(), 6, pivots, det);
  ASSERT_EQ(status, kSolved);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      double sum = 0;
      for (int k = 1; k <= 6; ++k) sum += double(at(compliance, i, k)) * at(abd, k, j);
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 2e-5) << "(" << i << ", " << j << ")";
    }
  }
}

}  // namespace
}  // namespace clt_legacy

namespace clt_legacy {
namespace {

// The faces' squares and cubes as real powers are the power function's results bit for
// bit: for random floats over the whole range (both signs, subnormals included) and for
// faces of plies of everyday thicknesses stacked up to 50 high, where the cube is sometimes
// taken from the product and sometimes asked of pow.
TEST(FacePowers, EqualThePowerFunction) {
  std::vector<Real> faces;
  std::mt19937 random(17);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 4000000; ++i) {
    const Real z = std::bit_cast<Real>(bits(random));
    if (std::isfinite(z)) faces.push_back(z);
  }
  for (Real t : {0.125f, 0.2f, 0.3f, 0.127f, 0.25f, 1.0f / 3}) {
    Real z = -25 * t;
    for (int k = 0; k <= 50; ++k, z = stored(double(t) + z)) faces.push_back(z);
  }
  faces.insert(faces.end(), {0.0f, -0.0f, 1.0f, -1.0f});
  for (Real z : faces) {
    const FacePowers p = face_powers(z);
    const double d = z;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(p.z2), std::bit_cast<std::uint64_t>(std::pow(d, 2.0)))
        << z;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(p.z3), std::bit_cast<std::uint64_t>(std::pow(d, 3.0)))
        << z;
  }
}

}  // namespace
}  // namespace clt_legacy
