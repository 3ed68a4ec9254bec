#include "clt_legacy/thermal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "clt_legacy/ply.h"

namespace clt_legacy {
namespace {

// A ply's expansion in laminate axes against the closed form
// (c2 a1 + s2 a2, s2 a1 + c2 a2, 2cs (a1 - a2)), engineering shear.
struct ExpansionCase {
  const char* name;
  Real angle;
};

void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }

class PlyExpansionTest : public testing::TestWithParam<ExpansionCase> {};

TEST_P(PlyExpansionTest, IsTheEngineeringStrainTransform) {
  const clt_legacy::MaterialSet set{130000, 4650, 0.35f, 4650, 0.13f};
  const double a1 = -1.0e-6, a2 = 40e-6;
  const clt_legacy::PlyMatrices p = clt_legacy::ply_matrices(set, GetParam().angle);
  const clt_legacy::Vector3 alpha_bar = expansion_in_laminate_axes(p.p2, {Real(a1), Real(a2), 0});
  const double theta = GetParam().angle * std::numbers::pi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  const double expected[3] = {c * c * a1 + s * s * a2, s * s * a1 + c * c * a2,
                              2 * c * s * (a1 - a2)};
  for (int i = 0; i < 3; ++i) {
    // 3.14159 in place of pi moves the result by a few parts in a million of alpha_2.
    EXPECT_NEAR(alpha_bar[i], expected[i], 1e-5 * a2) << "component " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, PlyExpansionTest,
                         testing::Values(ExpansionCase{"Zero", 0}, ExpansionCase{"Ninety", 90},
                                         ExpansionCase{"PlusFortyFive", 45},
                                         ExpansionCase{"MinusFortyFive", -45},
                                         ExpansionCase{"Thirty", 30}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ThermalResultants, AddForceAndMomentOfOnePly) {
  // clang-format off
  const clt_legacy::Matrix3 q_bar{2, 0, 0,
                             0, 3, 0,
                             0, 0, 4};
  // clang-format on
  const clt_legacy::Vector3 alpha_bar{1, 2, 0.5f};      // q = Q-bar alpha-bar = (2, 6, 2)
  const clt_legacy::PlyWeights w{0.5f, -0.25f, 99.0f};  // the bending weight plays no part
  Real column[6] = {1, 1, 1, 1, 1, 1};
  add_thermal_resultants(q_bar, alpha_bar, w, 10, column);
  const Real expected[6] = {1 + 0.5f * 20,  1 + 0.5f * 60,  1 + 0.5f * 20,
                            1 - 0.25f * 20, 1 - 0.25f * 60, 1 - 0.25f * 20};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(column[i], expected[i]) << "row " << i + 1;
}

}  // namespace
}  // namespace clt_legacy
