// The laminate's expansion coefficients, flexural Poisson ratios and stacking flags, and
// loads with prescribed deformations.
#include "clt/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clt/analysis.h"
#include "clt/layup_code.h"
#include "clt/mixed_load.h"

namespace clt {
namespace {

// Aerospatiale MTS006 example V9.3's T300/BSL914 with a moisture expansion of its own.
const Material kT300{"T300/BSL914", {130000, 4650, 0.35, 4650, -1e-6, 40e-6, 0.01, 0.3}, 0.13, {}};

TEST(LaminateProperties, ExpansionIsTheFreeResponseToAUnitDifference) {
  // Unsymmetric, so that a unit difference also curves it.
  Laminate laminate = laminate_from_code(kT300, "[0/30/-60/90_2]");
  const std::vector<LoadCase> unit{{"dT", {}, 1, 0}, {"dC", {}, 0, 1}};
  const Analysis a = analyse(laminate, unit);
  const LaminateProperties& p = a.properties;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.alpha[i], a.cases[0].midplane[i], 1e-15 * std::abs(a.cases[0].midplane[0]));
    EXPECT_NEAR(p.alpha_curvature[i], a.cases[0].midplane[i + 3], 1e-12 * std::abs(p.alpha[0]));
    EXPECT_NEAR(p.beta[i], a.cases[1].midplane[i], 1e-15 * std::abs(a.cases[1].midplane[0]));
    EXPECT_NEAR(p.beta_curvature[i], a.cases[1].midplane[i + 3], 1e-12 * std::abs(p.beta[0]));
  }
  EXPECT_GT(std::abs(p.alpha_curvature[0]), 0);
}

TEST(LaminateProperties, PublishedQuasiIsotropicCooldown) {
  // MTS006 V9.3: [0/45/-45/90]s cooled by 160 degrees has eps0 = -138.5 microstrain in x and
  // y, no shear, no curvature. Lamination theory gives -138.6 from the example's own inputs
  // (its A is printed to 0.02 %, its N^T to 0.1 %), so the published value is held to 0.1 %.
  const Laminate laminate = laminate_from_code(kT300, "[0/45/-45/90]s");
  const LaminateProperties p = laminate_properties(laminate, laminate_stiffness(laminate));
  EXPECT_NEAR(p.alpha[0] * -160, -138.5e-6, 0.14e-6);
  EXPECT_NEAR(p.alpha[1], p.alpha[0], 1e-12 * p.alpha[0]);
  EXPECT_NEAR(p.alpha[2], 0, 1e-12 * p.alpha[0]);
  for (double k : p.alpha_curvature) EXPECT_NEAR(k, 0, 1e-12 * p.alpha[0]);
}

TEST(LaminateProperties, IsotropicPlate) {
  // One isotropic ply: alpha is the material's, and the flexural Poisson ratio is nu.
  const double e = 70000, nu = 0.33;
  const Material aluminium{"Al", {e, e, nu, e / (2 * (1 + nu)), 23e-6, 23e-6}, 2, {}};
  const Laminate laminate = laminate_from_code(aluminium, "[37]");
  const LaminateProperties p = laminate_properties(laminate, laminate_stiffness(laminate));
  EXPECT_NEAR(p.alpha[0], 23e-6, 1e-18);
  EXPECT_NEAR(p.alpha[1], 23e-6, 1e-18);
  EXPECT_NEAR(p.alpha[2], 0, 1e-18);
  EXPECT_NEAR(p.nu_xy_flexural, nu, 1e-12);
  EXPECT_NEAR(p.nu_yx_flexural, nu, 1e-12);
}

TEST(LaminateProperties, FlexuralPoissonFromTheBendingCompliance) {
  const Laminate laminate = laminate_from_code(kT300, "[0/90_2/0]");
  const LaminateStiffness s = laminate_stiffness(laminate);
  // The bending block alone (B = 0): d = D^-1, -d12/d11 = D12/D22 for a 2 x 2 block
  // without twisting terms.
  const double d11 = s.abd[3][3], d12 = s.abd[3][4], d22 = s.abd[4][4];
  const LaminateProperties p = laminate_properties(laminate, s);
  EXPECT_NEAR(p.nu_xy_flexural, d12 / d22, 1e-12);
  EXPECT_NEAR(p.nu_yx_flexural, d12 / d11, 1e-12);
}

struct FlagCase {
  const char* name;
  const char* code;
  bool symmetric, balanced, no_bending_twisting;
};

class StackingFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(StackingFlags, AsTheStackingSays) {
  const Laminate laminate = laminate_from_code(kT300, GetParam().code);
  const LaminateProperties p = laminate_properties(laminate, laminate_stiffness(laminate));
  EXPECT_EQ(p.symmetric, GetParam().symmetric);
  EXPECT_EQ(p.balanced, GetParam().balanced);
  EXPECT_EQ(p.no_bending_twisting, GetParam().no_bending_twisting);
}

INSTANTIATE_TEST_SUITE_P(
    LaminateProperties, StackingFlags,
    testing::Values(FlagCase{"CrossPly", "[0/90]s", true, true, true},
                    FlagCase{"QuasiIsotropic", "[0/\u00b145/90]s", true, true, false},
                    FlagCase{"AngleAntisymmetric", "[45/-45]", false, true, true},
                    FlagCase{"Unbalanced", "[30/0]s", true, false, false},
                    FlagCase{"HalfTurnIsTheSamePly", "[30/150]", false, true, true},
                    FlagCase{"OddMiddlePly", "[0/45/90']s", true, false, false},
                    FlagCase{"OnePly", "[0]", true, true, true},
                    FlagCase{"PairsFarApart", "[45_3/0/-45_3]", false, true, true},
                    FlagCase{"OneUnpaired", "[45_2/-45/90]", false, false, false},
                    FlagCase{"PairsOfDifferentAngles", "[30/45/-30/-45]", false, true, false}),
    [](const testing::TestParamInfo<FlagCase>& row) { return std::string(row.param.name); });

TEST(LaminateProperties, MirrorOfAnotherMaterialIsNotSymmetric) {
  Laminate laminate = laminate_from_code(kT300, "[0/90]s");
  Material glass = kT300;
  glass.name = "glass";
  laminate.plies.back().material = laminate.add_material(glass);
  EXPECT_FALSE(laminate_properties(laminate, laminate_stiffness(laminate)).symmetric);
  laminate.plies.back().material = 0;
  laminate.plies.back().thickness *= 2;
  EXPECT_FALSE(laminate_properties(laminate, laminate_stiffness(laminate)).symmetric);
}

// [A B; B D] times a deformation, the independent way to the resultants it needs.
Vector6d times(const Matrix6d& m, const Vector6d& v) {
  Vector6d r{};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) r[i] += m[i][j] * v[j];
  }
  return r;
}

TEST(MixedLoads, PrescribedDeformationsHoldBesideGivenResultants) {
  const Laminate laminate = laminate_from_code(kT300, "[0/30/-60/90]");  // coupled
  LoadCase load{"mixed", {0, 25, 0, 0, 0, 1.5}, -80, 0};
  load.prescribed[0] = 0.001;  // eps_x
  load.prescribed[4] = 0;      // kappa_y
  const Analysis a = analyse(laminate, std::vector{load});
  const CaseResult& c = a.cases[0];
  EXPECT_NEAR(c.midplane[0], 0.001, 1e-15);
  EXPECT_NEAR(c.midplane[4], 0, 1e-15);
  // The given resultants are applied unchanged; all six resultants together reproduce the
  // whole deformation: [N; M] = [A B; B D] [eps0; kappa] - [N_H; M_H].
  for (int i : {1, 2, 3, 5}) EXPECT_EQ(c.resultants[i], load.resultants[i]) << i;
  const Vector6d needed = times(a.stiffness.abd, c.midplane);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(c.resultants[i] + c.hygrothermal[i], needed[i], 1e-9 * 100) << i;
  }
}

TEST(MixedLoads, EverythingPrescribedIsTheStiffnessTimesTheDeformation) {
  const Laminate laminate = laminate_from_code(kT300, "[0/\u00b145/90]s");
  const Vector6d e{0.001, -0.0004, 0.0002, 0.01, 0, -0.003};
  LoadCase load{"all", {}, 0, 0};
  for (int i = 0; i < 6; ++i) load.prescribed[i] = e[i];
  const LaminateStiffness s = laminate_stiffness(laminate);
  const Vector6d n = applied_resultants(s, load);
  const Vector6d expected = times(s.abd, e);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], expected[i], 1e-9 * std::abs(expected[0])) << i;
}

TEST(MixedLoads, AResultantOnAPrescribedAxisIsRefused) {
  const Laminate laminate = laminate_from_code(kT300, "[0/90]s");
  LoadCase load{"both", {100, 0, 0, 0, 0, 0}, 0, 0};
  load.prescribed[0] = 0.001;
  try {
    analyse(laminate, std::vector{load});
    FAIL() << "accepted";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), AnalysisError::Kind::kInvalidLoad);
    EXPECT_EQ(e.load_case(), 0u);
    EXPECT_NE(std::string(e.what()).find("Nx is given where eps_x is prescribed"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace clt
