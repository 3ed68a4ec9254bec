#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clt_legacy/assembly.h"
#include "clt_legacy/laminate_analysis.h"
#include "clt_legacy/ply.h"
#include "clt_legacy/thermal.h"
#include "console/console.h"
#include "dialogue/response.h"
#include "tests/support/programs.h"

namespace clt_legacy {
namespace {

using console::Console;
using dialogue::kComplianceHeading;
using dialogue::kMatrixRowWithD;
using dialogue::kStiffnessHeading;
using dialogue::write_matrix_report;
using dialogue::write_ply_stresses;
using dialogue::write_strain_report;

// The records that the report writers make of a result, to be found in a whole run.
template <typename Write>
std::string records(Write write) {
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  write(console);
  return out.str();
}

const MaterialSet kCarbon{135000, 10000, 0.27f, 5000, 0.125f};
const MaterialSet kGlass{38600, 8270, 0.26f, 4140, 0.2f};
const MaterialSet kAluminium{70000, 70000, 0.33f, isotropic_shear_modulus(70000, 0.33f), 0.15f};

// examples/two_materials.in: the same laminate through the dialogue.
const std::vector<PlyDefinition> kTwoMaterials{{kCarbon, 0},    {kGlass, 45}, {kCarbon, -30},
                                               {kAluminium, 0}, {kGlass, 90}, {kCarbon, 60}};
const Vector6 kTwoMaterialLoads{100, -50, 25, 10, -5, 2};

TEST(AnalyseLaminate, GivesTheNumbersThePlateProgramPrints) {
  const LaminateResult r = analyse_laminate(kTwoMaterials, kTwoMaterialLoads);
  const std::string report =
      laminate_tests::read_file(laminate_tests::source_path("examples/two_materials.out"));
  ASSERT_EQ(report,
            laminate_tests::run_program(
                laminate_tests::Program::kPlate,
                laminate_tests::read_file(laminate_tests::source_path("examples/two_materials.in")))
                .out);
  const std::string expected = records([&](Console& c) {
    write_matrix_report(c, kStiffnessHeading, kMatrixRowWithD, r.stiffness.data(), 6, true);
    write_matrix_report(c, kComplianceHeading, kMatrixRowWithD, r.compliance.data(), 6, false);
  });
  EXPECT_NE(report.find(expected), std::string::npos) << expected;
  const std::string strains = records([&](Console& c) { write_strain_report(c, r.strains); });
  EXPECT_NE(report.find(strains), std::string::npos) << strains;
  ASSERT_EQ(r.plies.size(), kTwoMaterials.size());
  for (std::size_t k = 0; k < r.plies.size(); ++k) {
    const std::string line = records([&](Console& c) {
      write_ply_stresses(c, static_cast<int>(k + 1), r.plies[k].middle.material_axes);
    });
    EXPECT_NE(report.find(line), std::string::npos) << line;
  }
}

TEST(AnalyseLaminate, StressesAreLinearThroughEachPly) {
  const LaminateResult r = analyse_laminate(kTwoMaterials, kTwoMaterialLoads);
  for (const PlyFaceStresses& p : r.plies) {
    for (int i = 0; i < 3; ++i) {
      const double mean = (double(p.bottom.laminate_axes[i]) + p.top.laminate_axes[i]) / 2;
      const double size =
          std::max(std::fabs(p.bottom.laminate_axes[i]), std::fabs(p.top.laminate_axes[i]));
      EXPECT_NEAR(p.middle.laminate_axes[i], mean, 1e-5 * size + 1e-6);
      const double mean12 = (double(p.bottom.material_axes[i]) + p.top.material_axes[i]) / 2;
      const double size12 =
          std::max(std::fabs(p.bottom.material_axes[i]), std::fabs(p.top.material_axes[i]));
      EXPECT_NEAR(p.middle.material_axes[i], mean12, 1e-5 * size12 + 1e-6);
    }
  }
}

// ETH Zurich CAP laminate program, T300/epoxy [20/-20/20/-20], Nxy = 120 N/mm,
// Mx = 340 N mm/mm: published stresses in x-y axes at each ply's bottom face and in
// material axes at its top face (MPa, to 0.1).
TEST(AnalyseLaminate, PublishedFaceStresses) {
  const std::vector<PlyDefinition> plies{
      {kCarbon, 20}, {kCarbon, -20}, {kCarbon, 20}, {kCarbon, -20}};
  const LaminateResult r = analyse_laminate(plies, {0, 0, 120, 340, 0, 0});
  const double bottom_xy[4][3] = {{-7654.7, 77.6, -2058.9},
                                  {-6859.0, -427.0, 2538.9},
                                  {2021.1, 310.6, 1006.3},
                                  {2816.8, -194.1, -526.3}};
  const double top_12[4][3] = {{-2802.9, 180.2, 564.5},
                               {-2467.9, 136.2, 221.1},
                               {7738.6, -452.5, -122.3},
                               {8073.6, -496.6, 907.9}};
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(r.plies[k].bottom.laminate_axes[i], bottom_xy[k][i],
                  0.06 + 2e-6 * std::fabs(bottom_xy[k][i]))
          << "ply " << k + 1;
      EXPECT_NEAR(r.plies[k].top.material_axes[i], top_12[k][i],
                  0.06 + 2e-6 * std::fabs(top_12[k][i]))
          << "ply " << k + 1;
    }
  }
}

// Aerospatiale composite stress manual MTS006, Example V9.3: T300/BSL914
// [0/45/-45/90]s cooled by 160 degrees: N_T / delta_t = (0.06232, 0.06232, 0) N/(mm K),
// eps0 = -138.5 microstrain, every ply at (-28.8, 28.8, 0) MPa in its material axes.
TEST(AnalyseLaminate, PublishedCoolDown) {
  const MaterialSet t300{130000, 4650, 0.35f, 4650, 0.13f};
  std::vector<PlyDefinition> plies;
  for (Real angle : {0.0f, 45.0f, -45.0f, 90.0f, 90.0f, -45.0f, 45.0f, 0.0f}) {
    plies.push_back({t300, angle, -1.0e-6f, 40e-6f});
  }
  const LaminateResult r = analyse_laminate(plies, {0, 0, 0, 0, 0, 0}, -160);
  EXPECT_NEAR(r.thermal_loads[0] / -160.0, 0.06232, 0.0001);
  EXPECT_NEAR(r.thermal_loads[1] / -160.0, 0.06232, 0.0001);
  EXPECT_NEAR(r.strains[0] * 1e6, -138.5, 0.15);
  EXPECT_NEAR(r.strains[1] * 1e6, -138.5, 0.15);
  for (const PlyFaceStresses& p : r.plies) {
    for (const PlyStressState* s : {&p.bottom, &p.middle, &p.top}) {
      EXPECT_NEAR(s->material_axes[0], -28.8, 0.05);
      EXPECT_NEAR(s->material_axes[1], 28.8, 0.05);
      EXPECT_NEAR(s->material_axes[2], 0, 0.01);
    }
  }
}

TEST(AnalyseLaminate, EngineeringConstants) {
  // An isotropic sheet: its own modulus and Poisson ratio, G = E / (2 (1 + nu)).
  const LaminateResult iso = analyse_laminate(
      std::vector<PlyDefinition>{{kAluminium, 0}, {kAluminium, 30}}, {0, 0, 0, 0, 0, 0});
  EXPECT_NEAR(iso.constants.ex, 70000, 1);
  EXPECT_NEAR(iso.constants.ey, 70000, 1);
  EXPECT_NEAR(iso.constants.gxy, 70000 / 2.66, 1);
  EXPECT_NEAR(iso.constants.nu_xy, 0.33, 1e-5);
  // Tsai, Theory of Composites Design, Eq. 4.15: T300/5208 [0_3/90], Ex = 138 880
  // (recomputed 138 787: +-0.1 %), Ey = 53 150, nu_xy = 0.054. In-plane constants depend
  // only on the proportions of the plies; the mirrored stack [0_3/90]s has B = 0, so the
  // compliance's membrane block is the inverse of A.
  const MaterialSet t300_5208{181000, 10300, 0.28f, 7170, 0.125f};
  std::vector<PlyDefinition> plies;
  for (Real angle : {0.0f, 0.0f, 0.0f, 90.0f, 90.0f, 0.0f, 0.0f, 0.0f})
    plies.push_back({t300_5208, angle});
  const LaminateResult r = analyse_laminate(plies, {0, 0, 0, 0, 0, 0});
  EXPECT_NEAR(r.constants.ex, 138880, 139);
  EXPECT_NEAR(r.constants.ey, 53150, 30);
  EXPECT_NEAR(r.constants.nu_xy, 0.0544, 0.0005);
}

TEST(AnalyseLaminate, RefusesWhatCannotBeAnalysed) {
  EXPECT_THROW(analyse_laminate({}, {1, 0, 0, 0, 0, 0}), InputError);
  const MaterialSet no_e2{100, 0, 0.3f, 5, 1};
  EXPECT_THROW(analyse_laminate(std::vector<PlyDefinition>{{no_e2, 0}}, {1, 0, 0, 0, 0, 0}),
               InputError);
  const std::vector<PlyDefinition> too_many(51, PlyDefinition{kCarbon, 0});
  EXPECT_THROW(analyse_laminate(too_many, {1, 0, 0, 0, 0, 0}), InputError);
}

// The three materials above with their expansion, and a laminate of 1 to `max_plies` plies
// of random sets among them, each angle from `angle()`.
const MaterialSet kThreeSets[] = {kCarbon, kGlass, kAluminium};
const ExpansionTable kThreeExpansions{
    {{-0.3e-6f, 28e-6f, 0}, {6e-6f, 22e-6f, 0}, {23e-6f, 23e-6f, 0}}};

template <typename Angle>
Laminate random_laminate(std::mt19937& random, int max_plies, Angle angle) {
  Laminate laminate;
  for (const MaterialSet& m : kThreeSets) laminate.sets[laminate.set_count++] = m;
  std::uniform_int_distribution<int> plies(1, max_plies), set(1, 3);
  const int count = plies(random);
  for (int k = 0; k < count; ++k) {
    const int ply_set = set(random);
    add_ply(laminate, ply_set, angle());
  }
  centre_faces(laminate);
  return laminate;
}

// Solving for the strains inverts the stiffness on the way: that inverse is the compliance
// of a separate inversion, bit for bit, on seeded random laminates with and without a
// temperature difference.
TEST(LaminateCompliance, LeftBehindBySolvingEqualsASeparateInversion) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> angle(-90, 90);
  for (int trial = 0; trial < 200; ++trial) {
    const Laminate laminate = random_laminate(random, 20, [&] { return Real(angle(random)); });
    LaminateAssembly assembly;
    assemble_laminate(laminate, &kThreeExpansions, trial % 2 ? -120.0f : 0.0f,
                      FaceWeights::kProducts, assembly);
    const Matrix6 separate = laminate_compliance(assembly, laminate);
    midplane_response(assembly, laminate, kTwoMaterialLoads);
    const Matrix6 left_behind = compliance_after_response(assembly);
    ASSERT_EQ(std::memcmp(separate.data(), left_behind.data(), sizeof separate), 0)
        << "trial " << trial;
  }
}

// Plies of one set and angle share their matrices in the assembly, and neighbouring plies
// their face: the assembly equals one built ply by ply from scratch, bit for bit, for
// stacking sequences that repeat plies (angles +0 and -0 count as different), with both
// kinds of face weights and a temperature difference; and so are the ply stresses taken
// from the products of the first ply of a kind.
TEST(AssembleLaminate, RepeatedPliesEqualAPlyByPlyAssembly) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> angle(0, 5);
  const Real angles[] = {0.0f, -0.0f, 45, -45, 90, 17.5f};
  const ExpansionTable& expansion = kThreeExpansions;
  for (int trial = 0; trial < 100; ++trial) {
    const Laminate laminate = random_laminate(random, 50, [&] { return angles[angle(random)]; });
    const FaceWeights weights = trial % 2 ? FaceWeights::kRealPowers : FaceWeights::kProducts;
    const Real delta_t = -150;
    LaminateAssembly assembly;
    assemble_laminate(laminate, &expansion, delta_t, weights, assembly);

    LaminateAssembly fresh;
    for (int k = 1; k <= laminate.ply_count; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const PlyMatrices p = ply_matrices(laminate.ply_set(k), laminate.ply(k).angle);
      const PlyWeights w = weights == FaceWeights::kProducts
                               ? ply_weights(laminate.z_bottom(k), laminate.z_top(k))
                               : ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k));
      fresh.q_bar[i] = p.q_bar;
      fresh.t[i] = p.t;
      fresh.alpha_bar[i] = expansion_in_laminate_axes(
          p.p2, expansion[static_cast<std::size_t>(laminate.ply(k).set - 1)]);
      assemble_ply(p.q_bar, w, fresh.augmented.data(), 6);
      add_thermal_resultants(p.q_bar, fresh.alpha_bar[i], w, delta_t, fresh.load_column());
      ASSERT_EQ(std::memcmp(&assembly.q_bar[i], &fresh.q_bar[i], sizeof(Matrix3)), 0) << k;
      ASSERT_EQ(std::memcmp(&assembly.t[i], &fresh.t[i], sizeof(Matrix3)), 0) << k;
      ASSERT_EQ(std::memcmp(&assembly.alpha_bar[i], &fresh.alpha_bar[i], sizeof(Vector3)), 0) << k;
    }
    // A ply's stresses from the terms of the first ply of its kind are its own.
    const Vector6 strains{1e-3f, -2e-4f, 5e-4f, 0.02f, -0.01f, 0.003f};
    for (int k = 1; k <= laminate.ply_count; ++k) {
      const int first = assembly.first_of_kind[static_cast<std::size_t>(k - 1)];
      ASSERT_TRUE(first >= 1 && first <= k) << k;
      const StressTerms terms = ply_stress_terms(assembly, first, strains);
      for (Real z : {laminate.z_bottom(k), laminate.z_mid(k), laminate.z_top(k)}) {
        const PlyStressState shared = ply_stresses_at(assembly, laminate, k, terms, z);
        const PlyStressState own = ply_stresses_at(assembly, laminate, k, strains, z);
        const Vector3 direct = laminate_axis_stresses(
            fresh.q_bar[static_cast<std::size_t>(k - 1)], {strains[0], strains[1], strains[2]},
            {strains[3], strains[4], strains[5]}, z,
            fresh.alpha_bar[static_cast<std::size_t>(k - 1)], delta_t);
        ASSERT_EQ(std::memcmp(&shared, &own, sizeof shared), 0) << k;
        ASSERT_EQ(std::memcmp(&shared.laminate_axes, &direct, sizeof direct), 0) << k;
      }
    }
    ASSERT_EQ(
        std::memcmp(assembly.augmented.data(), fresh.augmented.data(), sizeof assembly.augmented),
        0)
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace clt_legacy
