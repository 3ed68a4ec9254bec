/*
 * Checks the stiffness of a single ply, in its material axes and turned to the laminate's, against
 * closed forms worked out here in double. Each case builds a one-ply laminate, hands it to the
 * routine with a status and a work area, and looks at the status before trusting any matrix. The
 * turned case also compares what the call leaves in the work area with the matrices ply_matrices
 * computes for the same set and angle. The last two cases give inputs that must end in a failure
 * status.
 */
#include "clt/rebuilt_plies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clt/ply.h"

namespace clt {
namespace {

// A laminate of one ply of `set` at `angle`.
clt::Laminate one_ply(const clt::MaterialSet& set, Real angle) {
  clt::Laminate lam;
  // The set sits in slot 0, while add_ply is given 1 for it.
  lam.sets[0] = set;
  lam.set_count = 1;
  clt::add_ply(lam, 1, angle);
  clt::centre_faces(lam);
  return lam;
}

// `at` counts rows and columns from 1, `expected` from 0. The tolerance is absolute, so that zero
// entries can be compared too; callers scale it by a typical entry.
void ExpectMatrixNear(const Matrix3& actual, const double expected[3][3], double tolerance) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(at(actual, i, j), expected[i - 1][j - 1], tolerance)
          << "at (" << i << ", " << j << ")";
    }
  }
}

TEST(PlyStiffness, IsotropicPlyGivesTheClosedForm) {
  const Real e = 200, nu = 0.25f;
  const clt::Laminate lam = one_ply({e, e, nu, clt::isotropic_shear_modulus(e, nu), 0.5f}, 30);
  PlyWork work;
  // Two different nonzero markers, so that a write to either matrix shows in the loops at the end.
  work.t.fill(5);
  work.t_inverse.fill(6);
  Matrix3 q;
  int status = 0;
  ply_stiffness(status, lam, 1, work, q);
  ASSERT_EQ(status, kInverted);
  // With these numbers f = 200 / 0.9375 = 213.33, and the shear term f * 0.75 / 2 = 80 equals G.
  const double f = e / (1.0 - double(nu) * nu);
  const double expected[3][3] = {{f, f * nu, 0}, {f * nu, f, 0}, {0, 0, f * (1 - nu) / 2}};
  ExpectMatrixNear(q, expected, 1e-6 * f);
  // The transformations belong to the caller's ply visit and stay as they were.
  for (Real v : work.t) EXPECT_EQ(v, 5);
  for (Real v : work.t_inverse) EXPECT_EQ(v, 6);
}

struct AngleCase {
  const char* name;
  Real angle;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for the parameter.
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class PlyStiffnessBarTest : public testing::TestWithParam<AngleCase> {};

// Q-bar against the classical closed form in double (Jones' transformed reduced
// stiffnesses, with the program's angle constant 3.14159), and S-bar against the
// left-to-right chain of the elastic program to within rounding.
TEST_P(PlyStiffnessBarTest, MatchesTheClosedFormAndTheElasticChain) {
  const clt::MaterialSet set{140, 10, 0.3f, 5, 0.125f};
  const Real angle = GetParam().angle;
  const clt::Laminate lam = one_ply(set, angle);
  PlyWork work;
  Matrix3 q_bar;
  int status = 0;
  ply_stiffness_bar(status, lam, 1, work, q_bar);
  ASSERT_EQ(status, kInverted);

  const double th = double(angle) * 3.14159 / 180.0, c = std::cos(th), s = std::sin(th);
  const double d = 1 - double(set.nu12) * set.nu12 * set.e2 / set.e1;
  const double q11 = set.e1 / d, q22 = set.e2 / d, q12 = set.nu12 * set.e2 / d, q66 = set.g12;
  const double c2 = c * c, s2 = s * s;
  const double b11 = q11 * c2 * c2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s2 * s2;
  const double b22 = q11 * s2 * s2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c2 * c2;
  const double b12 = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s2 * s2 + c2 * c2);
  // The shear couplings are odd in s, so they change sign with the angle: b16 is about 32.7 at 45
  // degrees and -32.7 at -45.
  const double b16 = (q11 - q12 - 2 * q66) * s * c2 * c + (q12 - q22 + 2 * q66) * s2 * s * c;
  const double b26 = (q11 - q12 - 2 * q66) * s2 * s * c + (q12 - q22 + 2 * q66) * s * c2 * c;
  const double b66 = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s2 * s2 + c2 * c2);
  const double expected[3][3] = {{b11, b12, b16}, {b12, b22, b26}, {b16, b26, b66}};
  ExpectMatrixNear(q_bar, expected, 2e-6 * q11);

  const clt::PlyMatrices chain = clt::ply_matrices(set, angle);
  double chain_s_bar[3][3];
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) chain_s_bar[i - 1][j - 1] = at(chain.s_bar, i, j);
  }
  ExpectMatrixNear(work.s_bar, chain_s_bar, 1e-6 / set.g12);
  // Unlike S-bar, these must match the chain exactly, with no allowance for rounding.
  EXPECT_EQ(work.t, chain.t);
  EXPECT_EQ(work.t_inverse, chain.t_inverse);
  EXPECT_EQ(work.s, chain.s);
}

INSTANTIATE_TEST_SUITE_P(Angles, PlyStiffnessBarTest,
                         testing::Values(AngleCase{"Zero", 0}, AngleCase{"Thirty", 30},
                                         AngleCase{"PlusFortyFive", 45},
                                         AngleCase{"MinusFortyFive", -45}, AngleCase{"Ninety", 90}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlyStiffnessBar, RefusesACompliancePastTheSinglePrecisionRange) {
  // 1 / 1e-40 overflows the float range; nothing is inverted.
  const clt::Laminate lam = one_ply({140, 1e-40f, 0.3f, 5, 0.125f}, 30);
  PlyWork work;
  Matrix3 q_bar;
  int status = 0;
  ply_stiffness_bar(status, lam, 1, work, q_bar);
  EXPECT_EQ(status, kComplianceOutOfRange);
}

TEST(PlyStiffnessBar, ReportsASingularComplianceWhoseInverseOverflows) {
  // nu12^2 = E1 / E2: S is singular without a zero row; the replaced pivot gives inf.
  const clt::Laminate lam = one_ply({100, 100, 1, 25, 0.5f}, 0);
  PlyWork work;
  Matrix3 q_bar;
  int status = 0;
  ply_stiffness_bar(status, lam, 1, work, q_bar);
  EXPECT_EQ(status, kInverseOutOfRange);
}

}  // namespace
}  // namespace clt
