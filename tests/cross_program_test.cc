// The four programs on the same random regular laminates (a seeded generator): they
// share one analysis and must print the same matrices, strains, curvatures and stresses
// to single-precision rounding, each value measured against the largest of its matrix
// or vector (entries that are zero in theory print rounding residues that differ between
// the methods). Plus two properties of lamination theory on the same laminates:
// compliance times stiffness is the identity, and a symmetric laminate has B = 0 and no
// curvature under in-plane loads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/report.h"

namespace {

namespace ref = laminate_tests::reference;
using laminate_tests::Program;
using laminate_tests::Report;

// A regular laminate: 1-3 orthotropic sets, 4-12 plies of 0.1-0.5 thickness, loads of
// either sign. With `symmetric`, the layup mirrors about the midplane and the moments are 0.
// thermlam's coefficients are the same in every set.
ref::Deck random_laminate(std::mt19937& g, bool symmetric) {
  std::uniform_real_distribution<double> u(0, 1);
  ref::Deck lam;
  const int sets = 1 + static_cast<int>(g() % 3);
  for (int i = 0; i < sets; ++i) {
    const double e1 = 20000 + 180000 * u(g);
    ref::Material m{};
    m.e1 = std::round(e1);
    m.e2 = std::round(e1 * (0.04 + 0.3 * u(g)));
    m.nu12 = std::round(100 * (0.2 + 0.15 * u(g))) / 100;
    m.g12 = std::round(2000 + 5000 * u(g));
    m.thickness = std::round(100 * (0.1 + 0.4 * u(g))) / 100;
    m.alpha1 = 1e-6;
    m.alpha2 = 2e-5;
    lam.sets.push_back(m);
  }
  const double angles[] = {0, 90, 45, -45, 30, -30, 60, -60, 15, -75};
  const int half = 2 + static_cast<int>(g() % 5);
  for (int k = 0; k < half; ++k) {
    lam.plies.push_back(
        {1 + static_cast<int>(g() % static_cast<unsigned>(sets)), angles[g() % 10]});
  }
  if (symmetric) {
    for (int k = half - 1; k >= 0; --k) lam.plies.push_back(lam.plies[static_cast<std::size_t>(k)]);
  } else {
    for (int k = 0; k < half; ++k) {
      lam.plies.push_back(
          {1 + static_cast<int>(g() % static_cast<unsigned>(sets)), angles[g() % 10]});
    }
  }
  for (std::size_t i = 0; i < 6; ++i) {
    lam.loads[i] = (symmetric && i >= 3) ? 0 : std::round(2000 * u(g) - 1000) / 10;
  }
  return lam;
}

std::string deck(const ref::Deck& lam, Program p) {
  return laminate_tests::program_deck(lam, p, {.creep_fraction = 0.3, .relaxation_time = 100});
}

Report run(const ref::Deck& lam, Program p) {
  const laminate_tests::ProgramRun r = laminate_tests::run_program(p, deck(lam, p));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.commands.empty()) << "a regular laminate paused";
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << "an ill-conditioned laminate";
  return laminate_tests::parse_report(r.out);
}

// Each value of `a` within rounding of the same value of `b`: 1e-3 of itself (one unit
// in the fourth printed digit) plus 1e-5 of the largest magnitude of its group.
void ExpectSameGroup(const std::string& what, const double* a, const double* b, std::size_t n) {
  double scale = 0;
  for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(b[i]));
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(a[i], b[i], 1e-3 * std::fabs(b[i]) + 1e-5 * scale) << what << " value " << i;
  }
}

void ExpectSameReport(const Report& a, const Report& b) {
  ExpectSameGroup("stiffness", a.stiffness.data(), b.stiffness.data(), 36);
  ExpectSameGroup("compliance", a.compliance.data(), b.compliance.data(), 36);
  ExpectSameGroup("strains", a.strains.data(), b.strains.data(), 6);
  ASSERT_EQ(a.ply_stresses.size(), b.ply_stresses.size());
  std::vector<double> sa, sb;
  for (const auto& s : a.ply_stresses) sa.insert(sa.end(), s.begin(), s.end());
  for (const auto& s : b.ply_stresses) sb.insert(sb.end(), s.begin(), s.end());
  ExpectSameGroup("ply stresses", sa.data(), sb.data(), sa.size());
}

TEST(CrossProgram, AllProgramsPrintTheSameElasticAnalysis) {
  std::mt19937 g(20261215);
  for (int trial = 0; trial < 40; ++trial) {
    const ref::Deck lam = random_laminate(g, trial % 2 == 0);
    SCOPED_TRACE("laminate " + std::to_string(trial) + ":\n" + deck(lam, Program::kPlate));
    const Report plate_report = run(lam, Program::kPlate);
    {
      SCOPED_TRACE("thermlam with a temperature difference of 0");
      ExpectSameReport(run(lam, Program::kThermlam), plate_report);
    }
    {
      SCOPED_TRACE("viscolam's elastic stage");
      ExpectSameReport(run(lam, Program::kViscolam), plate_report);
    }
    {
      SCOPED_TRACE("lamcalc");
      ExpectSameReport(run(lam, Program::kLamcalc), plate_report);
    }
  }
}

TEST(CrossProgram, ComplianceTimesStiffnessIsTheIdentity) {
  std::mt19937 g(7);
  for (int trial = 0; trial < 40; ++trial) {
    const ref::Deck lam = random_laminate(g, trial % 2 == 0);
    SCOPED_TRACE(deck(lam, Program::kPlate));
    for (Program p : {Program::kPlate, Program::kViscolam, Program::kLamcalc}) {
      const Report r = run(lam, p);
      // Printed to four digits: the product is the identity to about 1e-3 of each term.
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
          double sum = 0, size = 0;
          for (int k = 0; k < 6; ++k) {
            const double term = r.compliance[static_cast<std::size_t>(i + 6 * k)] *
                                r.stiffness[static_cast<std::size_t>(k + 6 * j)];
            sum += term;
            size += std::fabs(term);
          }
          EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 2e-3 * std::max(size, 1.0)) << i << ", " << j;
        }
      }
    }
  }
}

TEST(CrossProgram, SymmetricLaminatesHaveNoCouplingAndNoCurvatureUnderInPlaneLoads) {
  std::mt19937 g(11);
  for (int trial = 0; trial < 20; ++trial) {
    const ref::Deck lam = random_laminate(g, /*symmetric=*/true);
    SCOPED_TRACE(deck(lam, Program::kPlate));
    for (Program p : {Program::kPlate, Program::kThermlam, Program::kViscolam, Program::kLamcalc}) {
      const Report r = run(lam, p);
      double a_scale = 0, strain_scale = 0;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
          a_scale = std::max(a_scale, std::fabs(r.stiffness[static_cast<std::size_t>(i + 6 * j)]));
        strain_scale = std::max(strain_scale, std::fabs(r.strains[static_cast<std::size_t>(i)]));
      }
      for (int i = 0; i < 3; ++i) {
        for (int j = 3; j < 6; ++j) {
          EXPECT_NEAR(r.stiffness[static_cast<std::size_t>(i + 6 * j)], 0, 1e-5 * a_scale) << "B";
        }
        // A curvature is a strain per unit thickness; the laminates are 0.4 to 6 thick.
        EXPECT_NEAR(r.strains[static_cast<std::size_t>(3 + i)], 0, 1e-5 * strain_scale) << "kappa";
      }
    }
  }
}

}  // namespace
