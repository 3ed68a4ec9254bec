#include "clt/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clt/layup_code.h"

namespace clt {
namespace {

const Material kCarbon{"carbon", {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 0, 0.6}, 0.125,
                       Strengths{1500, 1500, 40, 246, 68}};
const Material kGlass{"glass", {38.6e3, 8.27e3, 0.26, 4.14e3, 8.6e-6, 22.1e-6}, 0.25,
                      Strengths{1062, 610, 31, 118, 72}};

// Carbon and glass, unsymmetric, under two load cases.
Laminate two_materials() {
  Laminate laminate;
  laminate.add_material(kCarbon);
  laminate.add_material(kGlass);
  laminate.add_ply(0, 0);
  laminate.add_ply(1, 45);
  laminate.add_ply(0, -30);
  laminate.add_ply(1, 90);
  laminate.plies[2].thickness = 0.2;  // a ply of its own thickness
  return laminate;
}

const std::vector<LoadCase> kCases{{"mixed", {120, -40, 25, 3, -1, 0.5}, -120, 0.005},
                                   {"moment", {0, 0, 0, 0, 2, 0}}};

TEST(Analyse, EachCaseIsTheResponseWithEveryFacesRatios) {
  const Laminate laminate = two_materials();
  const Analysis a = analyse(laminate, kCases);
  ASSERT_TRUE(a.with_strengths);
  ASSERT_EQ(a.cases.size(), 2u);
  const LaminateStiffness s = laminate_stiffness(laminate);
  EXPECT_EQ(a.stiffness.abd, s.abd);
  EXPECT_EQ(a.stiffness.compliance, s.compliance);
  EXPECT_EQ(a.stiffness.plies[2].z_top - a.stiffness.plies[2].z_bottom, 0.2);
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const LoadResponse r = laminate_response(s, kCases[i]);
    const CaseResult& c = a.cases[i];
    EXPECT_EQ(c.midplane, r.midplane) << i;
    EXPECT_EQ(c.hygrothermal, r.hygrothermal) << i;
    ASSERT_EQ(c.plies.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      const Material& m = laminate.materials[laminate.plies[k].material];
      const CriterionConstants constants = criterion_constants(m.lamina, *m.strengths);
      for (int f = 0; f < kFaceCount; ++f) {
        const FaceResponse& face = c.plies[k].faces[f];
        EXPECT_EQ(face.stress_12, r.plies[k].faces[f].stress_12);
        const StrengthRatios expected = strength_ratios(face.stress_12, constants);
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          EXPECT_EQ(face.ratios[j].value, expected[j].value)
              << "case " << i << " ply " << k + 1 << " " << kCriteria[j].key;
        }
      }
    }
    for (std::size_t j = 0; j < kCriterionCount; ++j) {
      const FirstPlyFailure& first = c.first_ply_failure[j];
      ASSERT_TRUE(first.ratio) << kCriteria[j].key;
      const StrengthRatio& at = c.plies[first.ply - 1].faces[first.face].ratios[j];
      EXPECT_EQ(at.value, first.ratio) << kCriteria[j].key;
      EXPECT_EQ(at.mode, first.mode) << kCriteria[j].key;
      for (const PlyResponse& ply : c.plies) {
        for (const FaceResponse& face : ply.faces) {
          EXPECT_GE(*face.ratios[j].value, *first.ratio * (1 - 1e-9)) << kCriteria[j].key;
        }
      }
    }
  }
}

TEST(Analyse, NoRatiosUnlessEveryPlyHasStrengths) {
  Laminate laminate = two_materials();
  laminate.materials[1].strengths.reset();
  const Analysis a = analyse(laminate, kCases);
  EXPECT_FALSE(a.with_strengths);
  for (const FirstPlyFailure& first : a.cases[0].first_ply_failure) EXPECT_FALSE(first.ratio);
  EXPECT_FALSE(a.cases[0].plies[0].faces[kTop].ratios[0].value);
  // A material that no ply uses does not matter.
  laminate.plies = {{0, 0, 0.125}, {0, 90, 0.125}};
  EXPECT_TRUE(analyse(laminate, kCases).with_strengths);
}

TEST(Analyse, RefusalsNameTheirCase) {
  std::vector<LoadCase> cases = kCases;
  cases[1].resultants[0] = INFINITY;
  try {
    analyse(two_materials(), cases);
    FAIL() << "accepted";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), AnalysisError::Kind::kNotFinite);
    EXPECT_EQ(e.load_case(), 1u);
    EXPECT_NE(std::string(e.what()).find("load case \"moment\""), std::string::npos) << e.what();
  }
  Laminate unknown = two_materials();
  unknown.plies[3].material = 2;
  try {
    analyse(unknown, kCases);
    FAIL() << "accepted";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), AnalysisError::Kind::kInvalidPly);
    EXPECT_EQ(e.load_case(), AnalysisError::kNoCase);
  }
}

TEST(Analyse, LaminateFromALayupCode) {
  const Laminate laminate = laminate_from_code(kCarbon, "[0/±45/90]s");
  ASSERT_EQ(laminate.materials.size(), 1u);
  std::vector<double> angles;
  for (const Ply& p : laminate.plies) {
    EXPECT_EQ(p.material, 0u);
    EXPECT_EQ(p.thickness, 0.125);
    angles.push_back(p.angle);
  }
  EXPECT_EQ(angles, (std::vector<double>{0, 45, -45, 90, 90, -45, 45, 0}));
  try {
    laminate_from_code(kCarbon, "[0/45");
    FAIL() << "accepted";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), AnalysisError::Kind::kInvalidLayupCode);
  }
}

}  // namespace
}  // namespace clt
