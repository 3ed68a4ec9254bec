#include "clt_legacy/rebuilt_plies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "clt_legacy/assembly.h"
#include "clt_legacy/ply.h"

namespace clt_legacy {
namespace {

// A laminate of one ply of `set` at `angle`.
clt_legacy::Laminate one_ply(const clt_legacy::MaterialSet& set, Real angle) {
  clt_legacy::Laminate lam;
  lam.sets[0] = set;
  lam.set_count = 1;
  clt_legacy::add_ply(lam, 1, angle);
  clt_legacy::centre_faces(lam);
  return lam;
}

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
  const clt_legacy::Laminate lam =
      one_ply({e, e, nu, clt_legacy::isotropic_shear_modulus(e, nu), 0.5f}, 30);
  PlyWork work;
  work.t.fill(5);
  work.t_inverse.fill(6);
  Matrix3 q;
  int status = 0;
  ply_stiffness(status, lam, 1, work, q);
  ASSERT_EQ(status, kInverted);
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
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class PlyStiffnessBarTest : public testing::TestWithParam<AngleCase> {};

// Q-bar against the classical closed form in double (Jones' transformed reduced
// stiffnesses, with the program's angle constant 3.14159), and S-bar against the
// left-to-right chain of the elastic program to within rounding.
TEST_P(PlyStiffnessBarTest, MatchesTheClosedFormAndTheElasticChain) {
  const clt_legacy::MaterialSet set{140, 10, 0.3f, 5, 0.125f};
  const Real angle = GetParam().angle;
  const clt_legacy::Laminate lam = one_ply(set, angle);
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
  const double b16 = (q11 - q12 - 2 * q66) * s * c2 * c + (q12 - q22 + 2 * q66) * s2 * s * c;
  const double b26 = (q11 - q12 - 2 * q66) * s2 * s * c + (q12 - q22 + 2 * q66) * s * c2 * c;
  const double b66 = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s2 * s2 + c2 * c2);
  const double expected[3][3] = {{b11, b12, b16}, {b12, b22, b26}, {b16, b26, b66}};
  ExpectMatrixNear(q_bar, expected, 2e-6 * q11);

  const clt_legacy::PlyMatrices chain = clt_legacy::ply_matrices(set, angle);
  double chain_s_bar[3][3];
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) chain_s_bar[i - 1][j - 1] = at(chain.s_bar, i, j);
  }
  ExpectMatrixNear(work.s_bar, chain_s_bar, 1e-6 / set.g12);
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
  const clt_legacy::Laminate lam = one_ply({140, 1e-40f, 0.3f, 5, 0.125f}, 30);
  PlyWork work;
  Matrix3 q_bar;
  int status = 0;
  ply_stiffness_bar(status, lam, 1, work, q_bar);
  EXPECT_EQ(status, kComplianceOutOfRange);
}

TEST(PlyStiffnessBar, ReportsASingularComplianceWhoseInverseOverflows) {
  // nu12^2 = E1 / E2: S is singular without a zero row; the replaced pivot gives inf.
  const clt_legacy::Laminate lam = one_ply({100, 100, 1, 25, 0.5f}, 0);
  PlyWork work;
  Matrix3 q_bar;
  int status = 0;
  ply_stiffness_bar(status, lam, 1, work, q_bar);
  EXPECT_EQ(status, kInverseOutOfRange);
}

// An inverse that counts its calls and gives each call's number as its status, after
// lu_stiffness's inverse.
struct CountingInverse {
  int* calls;
  int operator()(const Matrix3& s_bar, Matrix3& q_bar) const {
    lu_stiffness(s_bar, q_bar);
    return ++*calls;
  }
};

// Plies 1 and 4 are of one kind (set 1 at 0), 2 and 5 of another (set 1 at 45); ply 3 has
// set 2 at 0, which shares its angle with ply 1 but not its set.
Laminate three_kinds() {
  Laminate lam;
  lam.sets[0] = {140, 10, 0.3f, 5, 0.125f};
  lam.sets[1] = {45, 12, 0.28f, 5.5f, 0.2f};
  lam.set_count = 2;
  const std::pair<int, Real> plies[] = {{1, 0}, {1, 45}, {2, 0}, {1, 0}, {1, 45}};
  for (const auto& [set, angle] : plies) add_ply(lam, set, angle);
  centre_faces(lam);
  return lam;
}

TEST(RebuiltPlies, FormsEachKindOnceAndGivesEveryPlyItsKindsStatus) {
  const Laminate lam = three_kinds();
  int calls = 0;
  RebuiltPlies plies(lam, CountingInverse{&calls});
  const int expected_status[] = {1, 2, 3, 1, 2};
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 1; k <= lam.ply_count; ++k) {
      const RebuiltPly<int>& ply = plies.ply(k);
      EXPECT_EQ(ply.status, expected_status[k - 1]) << "ply " << k << ", pass " << pass;
      // The same matrices as the ply's own rebuild.
      PlyWork work;
      Matrix3 q_bar;
      int status = 0;
      ply_stiffness_bar(status, lam, k, work, q_bar);
      EXPECT_EQ(ply.q_bar, q_bar) << "ply " << k;
      EXPECT_EQ(ply.t, work.t) << "ply " << k;
    }
  }
  EXPECT_EQ(calls, 3);
}

TEST(AssembleRebuiltPlies, StopsAtThePlyThatIsRefused) {
  const Laminate lam = three_kinds();
  int calls = 0;
  RebuiltPlies plies(lam, CountingInverse{&calls});
  std::vector<int> visited;
  Matrix6 stiffness;
  stiffness.fill(7);
  const bool done = assemble_rebuilt_plies(
      plies,
      [&](int k, const RebuiltPly<int>& ply) {
        visited.push_back(k);
        return ply.status != 3;
      },
      FaceWeights::kRealPowers, Coupling::kUnrounded, stiffness);
  EXPECT_FALSE(done);
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
  // Plies 1 and 2 only.
  Matrix6 expected{};
  for (int k = 1; k <= 2; ++k) {
    assemble_ply_unrounded_coupling(plies.ply(k).q_bar,
                                    ply_weights_by_powers(lam.z_bottom(k), lam.z_top(k)),
                                    expected.data(), 6);
  }
  EXPECT_EQ(stiffness, expected);
}

}  // namespace
}  // namespace clt_legacy
