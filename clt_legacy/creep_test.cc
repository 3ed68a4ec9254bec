#include "clt_legacy/creep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clt_legacy/assembly.h"
#include "clt_legacy/ply.h"

namespace clt_legacy {
namespace {

struct GridCase {
  const char* name;
  Real tau;
  int rows;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class TimeGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(TimeGridTest, FourPointsPerDecadeFromAHundredthOfTau) {
  const GridCase& c = GetParam();
  std::vector<Real> times;
  Real previous = 0;
  TimeGrid grid(c.tau);
  for (; grid.runs(); grid.advance()) {
    EXPECT_EQ(grid.step_length(), grid.t() - previous);
    previous = grid.t();
    times.push_back(grid.t());
    ASSERT_LE(times.size(), 100u) << "the grid does not end";
  }
  EXPECT_TRUE(std::isfinite(grid.t())) << "the grid went past the single-precision range";
  ASSERT_EQ(static_cast<int>(times.size()), c.rows);
  for (int j = 0; j < c.rows; ++j) {
    const double nominal = double(c.tau) * std::pow(10.0, j / 4.0 - 2.0);
    EXPECT_NEAR(times[j], nominal, 1e-5 * nominal) << "time " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, TimeGridTest,
                         testing::Values(GridCase{"TauOne", 1, 16},
                                         GridCase{"TauWhoseSeventeenthTimeStaysIn", 12345, 17},
                                         GridCase{"NegativeTau", -1, 0},
                                         GridCase{"LargestTauWhoseHistoryFits", 3.4e36f, 16}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TimeGrid, HistoryFitsWhileItsEndStaysInTheSinglePrecisionRange) {
  EXPECT_TRUE(history_end_in_range(3.4e36f));
  EXPECT_TRUE(history_end_in_range(-3.4e38f));  // no history at all
  EXPECT_FALSE(history_end_in_range(3.41e36f));
  EXPECT_FALSE(history_end_in_range(1e37f));
  EXPECT_FALSE(history_end_in_range(std::numeric_limits<Real>::max()));
}

// A laminate, its compliance and elastic strains, and the creep history it gives.
class CreepHistory {
 public:
  CreepHistory(const clt_legacy::Laminate& lam, const CreepFractions& creep,
               const clt_legacy::Vector6& loads, Real tau)
      : lam_(lam), creep_(creep), tau_(tau) {
    clt_legacy::Matrix6 stiffness{};
    PlyWork work;
    int status = 0;
    for (int k = 1; k <= lam.ply_count; ++k) {
      Matrix3 q_bar;
      ply_stiffness_bar(status, lam, k, work, q_bar);
      clt_legacy::assemble_ply_unrounded_coupling(
          q_bar, clt_legacy::ply_weights_by_powers(lam.z_bottom(k), lam.z_top(k)), stiffness.data(),
          6);
    }
    invert_matrix(status, stiffness.data(), 6, 6, compliance_.data());
    clt_legacy::matrix_product(6, 6, 6, 6, 6, 1, compliance_.data(), loads.data(), strains_.data());
    const CreepModel model{lam_, creep_, compliance_, strains_, tau_};
    CreepState state;
    int failed = 0;
    form_creep_plies(status, failed, model, state, work);
    EXPECT_EQ(status, kInverted);
    for (TimeGrid grid(tau); grid.runs(); grid.advance()) {
      creep_step(model, grid.step_length(), state);
      times.push_back(grid.t());
      rows.push_back(state.x);
    }
  }
  const clt_legacy::Vector6& strains() const { return strains_; }
  std::vector<Real> times;
  std::vector<clt_legacy::Vector6> rows;

 private:
  clt_legacy::Laminate lam_;
  CreepFractions creep_;
  clt_legacy::Matrix6 compliance_{};
  clt_legacy::Vector6 strains_{};
  Real tau_;
};

clt_legacy::Laminate layup(const clt_legacy::MaterialSet& set, std::initializer_list<Real> angles) {
  clt_legacy::Laminate lam;
  lam.sets[0] = set;
  lam.set_count = 1;
  for (Real a : angles) clt_legacy::add_ply(lam, 1, a);
  clt_legacy::centre_faces(lam);
  return lam;
}

const clt_legacy::MaterialSet kCarbon{140e3f, 10e3f, 0.3f, 5e3f, 0.125f};

// One isotropic ply at 0 degrees under Ny: the ply stress stays Ny / h and the step
// factors multiply to exp(-t / tau), so X2 = c Ny / (E h) (1 - exp(-t / tau)).
TEST(CreepStep, IsotropicPlyUnderNyFollowsTheClosedForm) {
  const Real e = 200, nu = 0.25f, h = 0.5f, c = 0.5f, ny = 100, tau = 10;
  const clt_legacy::Laminate lam =
      layup({e, e, nu, clt_legacy::isotropic_shear_modulus(e, nu), h}, {0});
  const CreepHistory history(lam, CreepFractions{c}, {0, ny, 0, 0, 0, 0}, tau);
  ASSERT_EQ(history.rows.size(), 16u);
  const double limit = double(c) * ny / (double(e) * h);
  for (std::size_t r = 0; r < history.rows.size(); ++r) {
    const clt_legacy::Vector6& x = history.rows[r];
    const double expected = limit * (1 - std::exp(-double(history.times[r]) / tau));
    EXPECT_NEAR(x[1], expected, 1e-5 * expected) << "X2 at t = " << history.times[r];
    for (int i : {0, 2, 3, 4, 5}) {
      EXPECT_NEAR(x[i], 0, 1e-6 * limit) << "X" << i + 1 << " at t = " << history.times[r];
    }
  }
  // Short times: c Ny / (E h) t / tau; long times: the limit itself.
  EXPECT_NEAR(history.rows.front()[1], limit * 0.01, 1e-2 * limit * 0.01);
  EXPECT_NEAR(history.rows.back()[1], limit, 1e-6 * limit);
}

TEST(CreepStep, NothingCreepsWithACreepFractionOfZero) {
  const clt_legacy::Laminate lam = layup(kCarbon, {0, 45, -30, 90});
  const CreepHistory history(lam, CreepFractions{0}, {10, -20, 5, 1, 2, -3}, 100);
  ASSERT_EQ(history.rows.size(), 16u);
  for (const clt_legacy::Vector6& x : history.rows) {
    for (Real v : x) EXPECT_EQ(v, 0);
  }
}

TEST(CreepStep, ZeroDegreePlyUnderNxDoesNotCreep) {
  // sigma-2 and sigma-12 vanish to within rounding, so the creep stays at rounding level
  // against the elastic strain (a creep fraction of 1 would double eps-yy otherwise).
  const clt_legacy::Laminate lam = layup(kCarbon, {0});
  const CreepHistory history(lam, CreepFractions{1}, {100, 0, 0, 0, 0, 0}, 1);
  const double scale = std::fabs(history.strains()[0]);
  for (const clt_legacy::Vector6& x : history.rows) {
    for (Real v : x) EXPECT_NEAR(v, 0, 1e-6 * scale);
  }
}

TEST(CreepStep, SymmetricLaminateUnderInPlaneLoadsGetsNoCreepCurvature) {
  const clt_legacy::Laminate lam = layup(kCarbon, {0, 45, -45, 90, 90, -45, 45, 0});
  const CreepHistory history(lam, CreepFractions{0.8f}, {100, 50, 30, 0, 0, 0}, 1);
  const Real h = lam.z_top(lam.ply_count) - lam.z_bottom(1);
  const clt_legacy::Vector6& last = history.rows.back();
  const double strain_scale =
      std::max({std::fabs(last[0]), std::fabs(last[1]), std::fabs(last[2])});
  ASSERT_GT(strain_scale, 1e-3 * std::fabs(history.strains()[0]));  // it does creep
  for (const clt_legacy::Vector6& x : history.rows) {
    for (int i : {3, 4, 5}) EXPECT_NEAR(x[i], 0, 1e-5 * strain_scale / h) << "X" << i + 1;
  }
}

// The strain transformation equals the three products R (T (R^-1 e)) bit for bit, the
// sign of a zero included: random strains (zeros of both signs among them) and the
// T(theta) of random angles.
// Forming the plies is the only part of the history that can fail: a ply whose compliance
// S cannot be inverted is named, and the plies above it are not formed.
TEST(FormCreepPlies, NamesTheFirstPlyWhoseStiffnessCannotBeFormed) {
  clt_legacy::Laminate lam;
  lam.sets[0] = kCarbon;
  lam.sets[1] = {100, 100, 1, 25, 0.5f};  // nu12^2 = E1 / E2: S is singular
  lam.set_count = 2;
  for (int set : {1, 2, 2}) clt_legacy::add_ply(lam, set, 30);
  clt_legacy::centre_faces(lam);
  const CreepFractions creep{};
  const clt_legacy::Matrix6 compliance{};
  const clt_legacy::Vector6 strains{1e-3f, 0, 0, 0, 0, 0};
  const CreepModel model{lam, creep, compliance, strains, 1};
  CreepState state;
  PlyWork work;
  int status = 0, failed = 0;
  form_creep_plies(status, failed, model, state, work);
  EXPECT_EQ(status, kInverseOutOfRange);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(state.plies[2].thickness, 0) << "ply 3 was formed";
  EXPECT_GT(state.plies[0].thickness, 0);
}

TEST(ToMaterialAxes, EqualsTheThreeProducts) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> value(-1e-2f, 1e-2f), angle(-180, 180);
  std::uniform_int_distribution<int> kind(0, 5);
  auto component = [&] {
    switch (kind(random)) {
      case 0:
        return 0.0f;
      case 1:
        return -0.0f;
      case 2:
        return std::ldexp(value(random), -130);  // subnormal
      default:
        return value(random);
    }
  };
  for (int i = 0; i < 20000; ++i) {
    clt_legacy::Matrix3 t;
    clt_legacy::stress_transform(angle(random), t);
    const clt_legacy::Vector3 e{component(), component(), component()};
    const clt_legacy::Vector3 expected = clt_legacy::product(
        clt_legacy::kR, clt_legacy::product(t, clt_legacy::product(clt_legacy::kRInverse, e)));
    const clt_legacy::Vector3 got = to_material_axes(t, e);
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[j]), std::bit_cast<std::uint32_t>(expected[j]))
          << i << " component " << j;
    }
  }
}

}  // namespace
}  // namespace clt_legacy
