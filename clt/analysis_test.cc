#include "clt/analysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clt/layup_code.h"

// Every allocation of this test program is counted, so that a test can see that an analysis
// into a reused result allocates nothing.
namespace {
std::atomic<long> allocations{0};
void* counted(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
    // The load factors hold the state of the temperature and moisture differences alone and
    // scale that of the resultants alone.
    LoadCase held_case, scaled_case;
    held_case.delta_t = kCases[i].delta_t;
    held_case.delta_c = kCases[i].delta_c;
    scaled_case.resultants = kCases[i].resultants;
    const bool hygrothermal = held_case.delta_t != 0 || held_case.delta_c != 0;
    const LoadResponse held = laminate_response(s, held_case);
    const LoadResponse scaled = laminate_response(s, scaled_case);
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
        StrengthRatios expected;
        if (hygrothermal) {
          load_factors(held.plies[k].faces[f].stress_12, scaled.plies[k].faces[f].stress_12,
                       constants, expected);
        } else {
          expected = strength_ratios(without_residues(face.stress_12), constants);
        }
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          ASSERT_EQ(face.ratios[j].value.has_value(), expected[j].value.has_value());
          if (hygrothermal) {
            // Two roundings of the split states apart.
            EXPECT_NEAR(*face.ratios[j].value, *expected[j].value, 1e-11 * *expected[j].value)
                << "case " << i << " ply " << k + 1 << " " << kCriteria[j].key;
          } else {
            EXPECT_EQ(face.ratios[j].value, expected[j].value)
                << "case " << i << " ply " << k + 1 << " " << kCriteria[j].key;
          }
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

TEST(Analyse, FacesUnderTheSameStateShareEveryResult) {
  // In-plane loads on symmetric laminates: faces repeat one another through each ply and
  // across plies of one angle and material, and take an earlier face's results. Each face
  // must still have exactly its own: face_load_factors and face_puck_fracture_angle formed
  // for it alone. The second laminate has 90 angles, more states than the results are kept
  // for at once, each twice.
  Laminate repeated;
  repeated.add_material(kCarbon);
  repeated.add_material(kGlass);
  for (int r = 0; r < 3; ++r) {
    for (double angle : {0.0, 45.0, -45.0, 90.0}) repeated.add_ply(r == 1 ? 1 : 0, angle);
  }
  Laminate many;
  many.add_material(kCarbon);
  for (int k = 0; k < 90; ++k) many.add_ply(0, 2.0 * k - 89);
  for (const Laminate* half : {&repeated, &many}) {
    Laminate laminate = *half;
    for (auto p = half->plies.rbegin(); p != half->plies.rend(); ++p) {
      laminate.add_ply(p->material, p->angle);
    }
    const std::vector<LoadCase> cases{{"tension", {300, 40, 0, 0, 0, 0}},
                                      {"squeezed and sheared", {0, -200, 60, 0, 0, 0}, -100},
                                      {"cure", {}, -150, 0.004}};
    const Analysis a = analyse(laminate, cases);
    int shared_angles = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const LoadParts parts = load_parts(a.stiffness, cases[i], a.cases[i].hygrothermal);
      for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
        const CriterionConstants& constants = a.criterion_constants[laminate.plies[k].material];
        for (const FaceResponse& face : a.cases[i].plies[k].faces) {
          StrengthRatios expected;
          face_load_factors(parts, a.stiffness.plies[k], cases[i], face, constants, expected);
          for (std::size_t j = 0; j < kCriterionCount; ++j) {
            ASSERT_EQ(face.ratios[j].value, expected[j].value) << kCriteria[j].key;
            ASSERT_EQ(face.ratios[j].mode, expected[j].mode) << kCriteria[j].key;
          }
          ASSERT_EQ(face.puck_fracture_angle,
                    face_puck_fracture_angle(parts, a.stiffness.plies[k], cases[i], face,
                                             constants));
          shared_angles += face.puck_fracture_angle.has_value();
        }
      }
    }
    EXPECT_GT(shared_angles, 0);  // some faces fail in Puck's mode C
  }
}

TEST(Analyse, ACooledLaminateWithoutCureStressHasTheLoadFactorsOfNoCooling) {
  // A unidirectional laminate and an isotropic one expand freely: cooled, their plies are
  // unstressed in theory, and rounding leaves a held stress of noise (about 1e-14 MPa). It
  // must not choose a branch: under in-plane shear sigma_1 of the scaled state is 0, and a
  // negative noise in sigma_1 would take Hashin's fibre part to its compressive branch,
  // never reached, where without cooling the shear fails the fibres at S/tau.
  Material aluminium{"aluminium", {70e3, 70e3, 0.33, 70e3 / 2.66, 23e-6, 23e-6}, 1,
                     Strengths{300, 300, 300, 300, 170}};
  for (const Material& m : {kCarbon, kGlass, aluminium}) {
    Laminate laminate;
    laminate.add_material(m);
    for (int k = 0; k < 8; ++k) laminate.add_ply(0, 0);
    const std::vector<LoadCase> cases{{"sheared", {0, 0, 100, 0, 0, 0}},
                                      {"sheared cold", {0, 0, 100, 0, 0, 0}, -100},
                                      {"pulled", {50, -20, 0, 0, 0, 0}},
                                      {"pulled cold", {50, -20, 0, 0, 0, 0}, -100, 0.01}};
    const Analysis a = analyse(laminate, cases);
    for (std::size_t i = 0; i < cases.size(); i += 2) {
      for (std::size_t k = 0; k < 8; ++k) {
        for (int f = 0; f < kFaceCount; ++f) {
          const StrengthRatios& warm = a.cases[i].plies[k].faces[f].ratios;
          const StrengthRatios& cold = a.cases[i + 1].plies[k].faces[f].ratios;
          for (std::size_t j = 0; j < kCriterionCount; ++j) {
            ASSERT_TRUE(warm[j].value) << m.name << " " << kCriteria[j].key;
            ASSERT_TRUE(cold[j].value) << m.name << " " << cases[i + 1].name << " "
                                       << kCriteria[j].key;
            EXPECT_NEAR(*cold[j].value, *warm[j].value, 1e-12 * *warm[j].value);
            EXPECT_EQ(cold[j].mode, warm[j].mode) << kCriteria[j].key;
          }
        }
      }
    }
    // By hand: shear alone fails every criterion at S / tau12 (h = 8 t).
    const double tau = 100 / (8 * m.thickness);
    EXPECT_NEAR(*a.cases[1].first_ply_failure[*criterion_index("hashin_fibre")].ratio,
                m.strengths->s / tau, 1e-12 * m.strengths->s / tau) << m.name;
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


// Every value of two analyses, exactly.
void expect_same(const Analysis& expected, const Analysis& actual, const std::string& what) {
  const LaminateStiffness& e = expected.stiffness;
  const LaminateStiffness& a = actual.stiffness;
  EXPECT_EQ(a.thickness, e.thickness) << what;
  EXPECT_EQ(a.abd, e.abd) << what;
  EXPECT_EQ(a.compliance, e.compliance) << what;
  EXPECT_EQ(a.plies.size(), e.plies.size()) << what;
  EXPECT_EQ(actual.with_strengths, expected.with_strengths) << what;
  ASSERT_EQ(actual.cases.size(), expected.cases.size()) << what;
  for (std::size_t i = 0; i < expected.cases.size(); ++i) {
    const CaseResult& ec = expected.cases[i];
    const CaseResult& ac = actual.cases[i];
    EXPECT_EQ(ac.hygrothermal, ec.hygrothermal) << what;
    EXPECT_EQ(ac.midplane, ec.midplane) << what;
    ASSERT_EQ(ac.plies.size(), ec.plies.size()) << what;
    for (std::size_t k = 0; k < ec.plies.size(); ++k) {
      for (int f = 0; f < kFaceCount; ++f) {
        const FaceResponse& ef = ec.plies[k].faces[f];
        const FaceResponse& af = ac.plies[k].faces[f];
        const std::string where = what + ", case " + std::to_string(i) + ", ply " +
                                  std::to_string(k + 1) + ", face " + std::to_string(f);
        EXPECT_EQ(af.z, ef.z) << where;
        EXPECT_EQ(af.strain_xy, ef.strain_xy) << where;
        EXPECT_EQ(af.strain_12, ef.strain_12) << where;
        EXPECT_EQ(af.stress_xy, ef.stress_xy) << where;
        EXPECT_EQ(af.stress_12, ef.stress_12) << where;
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          EXPECT_EQ(af.ratios[j].value, ef.ratios[j].value) << where << " " << kCriteria[j].key;
          EXPECT_EQ(af.ratios[j].mode, ef.ratios[j].mode) << where << " " << kCriteria[j].key;
        }
      }
    }
    for (std::size_t j = 0; j < kCriterionCount; ++j) {
      const FirstPlyFailure& ef = ec.first_ply_failure[j];
      const FirstPlyFailure& af = ac.first_ply_failure[j];
      EXPECT_EQ(af.ratio, ef.ratio) << what << " " << kCriteria[j].key;
      EXPECT_EQ(af.ply, ef.ply) << what << " " << kCriteria[j].key;
      EXPECT_EQ(af.face, ef.face) << what << " " << kCriteria[j].key;
      EXPECT_EQ(af.mode, ef.mode) << what << " " << kCriteria[j].key;
    }
  }
}

TEST(Analyse, FirstPlyFailureIsTheRuleOfFirstPlyFailure) {
  // The pass that finds each criterion's first point while forming the ratios against the
  // rule applied afterwards, on laminates with exact ties (a cooled symmetric cross-ply
  // has equal stresses in mirrored plies) and near ties.
  Laminate cross_ply = laminate_from_code(kCarbon, "[0/90_2/0_2/90]s");
  Laminate two = two_materials();
  const std::vector<LoadCase> cases{{"cure", {}, -160},
                                    {"cure and tension", {100, 0, 0, 0, 0, 0}, -160},
                                    {"mixed", {120, -40, 25, 3, -1, 0.5}, -120, 0.005},
                                    {"bending", {0, 0, 0, 2, -1, 0}},
                                    {"nothing", {}}};
  for (const Laminate* laminate : {&cross_ply, &two}) {
    const Analysis a = analyse(*laminate, cases);
    for (const CaseResult& c : a.cases) {
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const FirstPlyFailure expected = first_ply_failure(c.plies, j);
        const FirstPlyFailure& actual = c.first_ply_failure[j];
        EXPECT_EQ(actual.ratio, expected.ratio) << kCriteria[j].key;
        EXPECT_EQ(actual.ply, expected.ply) << kCriteria[j].key;
        EXPECT_EQ(actual.face, expected.face) << kCriteria[j].key;
        EXPECT_EQ(actual.mode, expected.mode) << kCriteria[j].key;
      }
    }
  }
}

TEST(Analyse, IntoAReusedAnalysisAsIntoANewOne) {
  // One Analysis through analyses of other sizes, with and without strengths: each result
  // is the one a new Analysis gets (no ratio left over from an earlier laminate).
  Laminate thick = laminate_from_code(kGlass, "[0/45/-45/90_2]s");
  Laminate plain = laminate_from_code(kCarbon, "[0/90]");
  plain.materials[0].strengths.reset();
  const std::vector<LoadCase> three{kCases[0], kCases[1], {"shear", {0, 0, 40, 0, 0, 0}}};
  Analysis reused;
  const std::vector<std::pair<const Laminate*, std::vector<LoadCase>>> runs{
      {nullptr, kCases}, {&thick, three}, {&plain, kCases}, {nullptr, {kCases[1]}},
      {&thick, three}, {&plain, three}};
  const Laminate two = two_materials();
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const Laminate& laminate = runs[run].first ? *runs[run].first : two;
    analyse(laminate, runs[run].second, reused);
    expect_same(analyse(laminate, runs[run].second), reused, "run " + std::to_string(run));
  }
}

TEST(Analyse, IntoAReusedAnalysisAllocatesNothing) {
  const Laminate laminate = two_materials();
  Laminate plain = laminate;
  for (Material& m : plain.materials) m.strengths.reset();
  for (const Laminate* l : {&laminate, static_cast<const Laminate*>(&plain)}) {
    Analysis a;
    analyse(*l, kCases, a);
    const long before = allocations;
    analyse(*l, kCases, a);
    EXPECT_EQ(allocations - before, 0) << (l == &plain ? "without strengths" : "with strengths");
  }
}

TEST(Analyse, LoadsTimesAPowerOfTenDivideEveryRatio) {
  // Without temperature or moisture the response is linear in the loads, so every strength
  // ratio of loads times 10^k is the ratio of the loads divided by 10^k, for k from -200
  // to 200 (within rounding: the scaled loads are rounded once), at the same points and in
  // the same modes.
  const Laminate laminate = two_materials();
  const LoadCase load{"mixed", {120, -40, 25, 3, -1, 0.5}};
  const Analysis base = analyse(laminate, std::vector{load});
  const CaseResult& r = base.cases[0];
  for (int k = -200; k <= 200; ++k) {
    const double f = std::pow(10.0, k);
    LoadCase scaled = load;
    for (double& x : scaled.resultants) x *= f;
    const CaseResult s = analyse(laminate, std::vector{scaled}).cases[0];
    for (std::size_t j = 0; j < kCriterionCount; ++j) {
      for (std::size_t p = 0; p < r.plies.size(); ++p) {
        for (int face = 0; face < kFaceCount; ++face) {
          const StrengthRatio& expected = r.plies[p].faces[face].ratios[j];
          const StrengthRatio& actual = s.plies[p].faces[face].ratios[j];
          ASSERT_TRUE(expected.value && actual.value) << kCriteria[j].key << " k = " << k;
          ASSERT_NEAR(*actual.value, *expected.value / f, 1e-12 * *expected.value / f)
              << kCriteria[j].key << " k = " << k << " ply " << p + 1 << " face " << face;
          ASSERT_EQ(actual.mode, expected.mode) << kCriteria[j].key << " k = " << k;
        }
      }
      const FirstPlyFailure& e = r.first_ply_failure[j];
      const FirstPlyFailure& a = s.first_ply_failure[j];
      ASSERT_TRUE(a.ratio) << kCriteria[j].key << " k = " << k;
      ASSERT_NEAR(*a.ratio, *e.ratio / f, 1e-12 * *e.ratio / f) << kCriteria[j].key;
      ASSERT_EQ(a.ply, e.ply) << kCriteria[j].key << " k = " << k;
      ASSERT_EQ(a.face, e.face) << kCriteria[j].key << " k = " << k;
    }
  }
}

TEST(Analyse, EqualBiaxialLoadOf1e200) {
  // [0/90]s of one material under Nx = Ny = N: A11 = A22 = h (Q11 + Q22) / 2, A12 = h Q12,
  // so eps_x = eps_y = N / (h ((Q11 + Q22) / 2 + Q12)) and, in every ply, in its own axes,
  // s1 = (Q11 + Q12) eps, s2 = (Q12 + Q22) eps, t12 = 0. The quadratic criteria of these
  // stresses in closed form, at N = 1e200, where their squares would overflow.
  const Lamina& l = kCarbon.lamina;
  const Strengths& st = *kCarbon.strengths;
  const double nu21 = l.nu12 * l.e2 / l.e1;
  const double q11 = l.e1 / (1 - l.nu12 * nu21), q22 = l.e2 / (1 - l.nu12 * nu21);
  const double q12 = l.nu12 * q22;
  const double h = 4 * kCarbon.thickness;
  const double n = 1e200;
  const double eps_per_n = 1 / (h * ((q11 + q22) / 2 + q12));  // strain per unit N
  const double s1 = (q11 + q12) * eps_per_n, s2 = (q12 + q22) * eps_per_n;  // per unit N
  const double f11 = 1 / (st.xt * st.xc), f22 = 1 / (st.yt * st.yc);
  const double a = f11 * s1 * s1 + f22 * s2 * s2 - std::sqrt(f11 * f22) * s1 * s2;
  const double b = (1 / st.xt - 1 / st.xc) * s1 + (1 / st.yt - 1 / st.yc) * s2;
  const std::vector<std::pair<std::string_view, double>> per_unit_load{
      {"max_stress", std::min(st.xt / s1, st.yt / s2)},
      {"tsai_hill",
       1 / std::sqrt(s1 * s1 / (st.xt * st.xt) - s1 * s2 / (st.xt * st.xt) +
                     s2 * s2 / (st.yt * st.yt))},
      {"tsai_wu", (-b + std::sqrt(b * b + 4 * a)) / (2 * a)},
      {"hashin_fibre", st.xt / s1},
      {"hashin_matrix", st.yt / s2}};
  const Laminate laminate = laminate_from_code(kCarbon, "[0/90]s");
  const CaseResult r =
      analyse(laminate, std::vector{LoadCase{"biaxial", {n, n, 0, 0, 0, 0}}}).cases[0];
  for (const auto& [key, ratio] : per_unit_load) {
    const std::size_t j = *criterion_index(key);
    for (const PlyResponse& ply : r.plies) {
      for (const FaceResponse& face : ply.faces) {
        ASSERT_TRUE(face.ratios[j].value) << key;
        EXPECT_NEAR(*face.ratios[j].value, ratio / n, 1e-10 * ratio / n) << key;
      }
    }
    ASSERT_TRUE(r.first_ply_failure[j].ratio) << key;
    EXPECT_NEAR(*r.first_ply_failure[j].ratio, ratio / n, 1e-10 * ratio / n) << key;
  }
}

TEST(Analyse, MirrorFacesOfASymmetricLaminateUnderShearHaveEqualRatios) {
  // [0/45/-45/90]s under Nxy alone: ply k and ply 9 - k are the same ply at -z, and without
  // a moment both carry the same stress; sigma_1 and sigma_2 of the 0 and 90 degree plies
  // are zero in theory and rounding residues in fact, which must not pick the compressive
  // branch on one side and the tensile one on the other. There, Hashin fibre is S/|t12|.
  const Laminate laminate = laminate_from_code(kCarbon, "[0/±45/90]s");
  const CaseResult r =
      analyse(laminate, std::vector{LoadCase{"shear", {0, 0, 100, 0, 0, 0}}}).cases[0];
  const std::size_t n = r.plies.size();
  for (std::size_t k = 0; k < n; ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const FaceResponse& face = r.plies[k].faces[f];
      const FaceResponse& mirror = r.plies[n - 1 - k].faces[kFaceCount - 1 - f];
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        ASSERT_TRUE(face.ratios[j].value && mirror.ratios[j].value) << kCriteria[j].key;
        EXPECT_NEAR(*face.ratios[j].value, *mirror.ratios[j].value, 1e-12 * *mirror.ratios[j].value)
            << kCriteria[j].key << " ply " << k + 1 << " face " << f;
        EXPECT_EQ(face.ratios[j].mode, mirror.ratios[j].mode) << kCriteria[j].key;
      }
    }
  }
  const double s = kCarbon.strengths->s;
  const std::size_t fibre = *criterion_index("hashin_fibre");
  for (std::size_t k : {0u, 3u, 4u, 7u}) {
    for (const FaceResponse& face : r.plies[k].faces) {
      EXPECT_NEAR(*face.ratios[fibre].value, s / std::abs(face.stress_12[2]),
                  1e-12 * s / std::abs(face.stress_12[2]))
          << "ply " << k + 1;
    }
  }
}

// The cross-ply of the cure example: cfrp E1 140e3, E2 9e3, nu12 0.3, G12 5e3, t 0.125,
// alpha1 -0.3e-6, alpha2 28e-6; Xt 1500, Xc 1200, Yt 50, Yc 250, S 70; [0/90_2]s.
const Material kCured{
    "cfrp", {140e3, 9e3, 0.3, 5e3, -0.3e-6, 28e-6}, 0.125, Strengths{1500, 1200, 50, 250, 70}};

TEST(Analyse, LoadFactorsHoldTheCureStressByHand) {
  // The stresses of the cure alone and of the load alone, each from an analysis of its own,
  // give by hand the factor on the load at which each face fails with the cure stress held:
  // max stress, the least of (X - h)/m over the components in their direction of travel;
  // Tsai-Wu, the positive root of F(h + l m) = 1, a quadratic in l.
  const Laminate laminate = laminate_from_code(kCured, "[0/90_2]s");
  // The example's case (Nx = 100) and one with every in-plane resultant.
  for (const Vector6d& n : {Vector6d{100, 0, 0, 0, 0, 0}, Vector6d{100, 20, 5, 0, 0, 0}}) {
    const LoadCase cure{"cure", {}, -160};
    const LoadCase load{"load", n};
    const LoadCase both{"both", n, -160};
    const Analysis a = analyse(laminate, std::vector{cure, load, both});
    const Strengths& st = *kCured.strengths;
    const double allowable[3][2] = {{st.xt, st.xc}, {st.yt, st.yc}, {st.s, st.s}};
    const double f1 = 1 / st.xt - 1 / st.xc, f2 = 1 / st.yt - 1 / st.yc;
    const double f11 = 1 / (st.xt * st.xc), f22 = 1 / (st.yt * st.yc), f66 = 1 / (st.s * st.s);
    const double f12 = -0.5 * std::sqrt(f11 * f22);
    const auto tsai_wu = [&](const Vector3d& x, const Vector3d& y) {  // the bilinear part
      return f11 * x[0] * y[0] + f22 * x[1] * y[1] + f66 * x[2] * y[2] +
             f12 * (x[0] * y[1] + x[1] * y[0]);
    };
    const std::size_t max_stress = *criterion_index("max_stress");
    const std::size_t tsai_wu_j = *criterion_index("tsai_wu");
    for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
      for (int f = 0; f < kFaceCount; ++f) {
        const Vector3d& h = a.cases[0].plies[k].faces[f].stress_12;
        const Vector3d& m = a.cases[1].plies[k].faces[f].stress_12;
        double by_hand = INFINITY;
        for (int i = 0; i < 3; ++i) {
          if (m[i] > 0) by_hand = std::min(by_hand, (allowable[i][0] - h[i]) / m[i]);
          if (m[i] < 0) by_hand = std::min(by_hand, (allowable[i][1] + h[i]) / -m[i]);
        }
        const double qa = tsai_wu(m, m);
        const double qb = 2 * tsai_wu(h, m) + f1 * m[0] + f2 * m[1];
        const double qc = tsai_wu(h, h) + f1 * h[0] + f2 * h[1] - 1;
        const double tsai_wu_by_hand = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
        const StrengthRatios& r = a.cases[2].plies[k].faces[f].ratios;
        EXPECT_NEAR(*r[max_stress].value, by_hand, 1e-10 * by_hand) << "ply " << k + 1;
        EXPECT_NEAR(*r[tsai_wu_j].value, tsai_wu_by_hand, 1e-10 * tsai_wu_by_hand)
            << "ply " << k + 1;
        // The cure alone fails nothing: without a load no factor reaches it.
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          EXPECT_FALSE(a.cases[0].plies[k].faces[f].ratios[j].value) << kCriteria[j].key;
        }
      }
    }
  }
}

TEST(Analyse, PuckFractureAngleWhereTheFaceFailsInModeC) {
  // A unidirectional ply carries s2 = Ny/h and t12 = Nxy/h: (-100, -40) is mode C with the
  // hand value of the criteria's tests (cos^2 theta = ((R⊥⊥A/S)^2 (t12/s2)^2 + 1) /
  // (2 (1 + p⊥⊥-)), worked there), (-20, 40) mode B without an angle. With a cure held
  // ([0/90]s at dT = +80, each ply's s2 compressive), the angle is that of the stress at
  // the failure point, the cure's stress plus R times the load's, each from an analysis
  // of its own.
  const Material hand{"hand", {100000, 10000, 0.25, 5000, 0, 30e-6}, 1,
                      Strengths{1000, 800, 50, 200, 50}};
  const CriterionConstants c = criterion_constants(hand.lamina, *hand.strengths);
  const Analysis ud = analyse(laminate_from_code(hand, "[0]"),
                              std::vector<LoadCase>{{"C", {0, -100, -40, 0, 0, 0}},
                                                    {"B", {0, -20, 40, 0, 0, 0}}});
  for (const FaceResponse& face : ud.cases[0].plies[0].faces) {
    EXPECT_EQ(face.ratios[kPuckCriterion].mode, FailureMode::kC);
    ASSERT_TRUE(face.puck_fracture_angle);
    EXPECT_DOUBLE_EQ(*face.puck_fracture_angle, puck_fracture_angle({0, -100, -40}, c));
    EXPECT_GT(*face.puck_fracture_angle, 30);
  }
  for (const FaceResponse& face : ud.cases[1].plies[0].faces) {
    EXPECT_EQ(face.ratios[kPuckCriterion].mode, FailureMode::kB);
    EXPECT_FALSE(face.puck_fracture_angle);
  }
  const Laminate cross = laminate_from_code(hand, "[0/90]s");
  const Vector6d n{-100, 0, -10, 0, 0, 0};  // across the 90 degree plies: s2 and t12
  const Analysis parts = analyse(cross, std::vector<LoadCase>{{"cure", {}, 80}, {"load", n}});
  const Analysis both = analyse(cross, std::vector<LoadCase>{{"both", n, 80}});
  int in_mode_c = 0;
  for (std::size_t k = 0; k < cross.plies.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const FaceResponse& face = both.cases[0].plies[k].faces[f];
      const StrengthRatio& r = face.ratios[kPuckCriterion];
      if (r.mode != FailureMode::kC) {
        EXPECT_FALSE(face.puck_fracture_angle);
        continue;
      }
      ++in_mode_c;
      const Vector3d& h = parts.cases[0].plies[k].faces[f].stress_12;
      const Vector3d& m = parts.cases[1].plies[k].faces[f].stress_12;
      const double l = *r.value;
      ASSERT_TRUE(face.puck_fracture_angle);
      EXPECT_NEAR(*face.puck_fracture_angle,
                  puck_fracture_angle({h[0] + l * m[0], h[1] + l * m[1], h[2] + l * m[2]}, c),
                  1e-9);
    }
  }
  EXPECT_GT(in_mode_c, 0);
}

TEST(Analyse, ACureThatFailsAPlyAloneGivesZero) {
  // At delta_T = -250 the 90 degree plies carry sigma_2 = 35.1478 * 250/160 = 54.9 > Yt = 50
  // (the stress is linear in delta_T): 0 there, in the matrix; the 0 degree plies
  // (sigma_2 = 37.5127 * 250/160 = 58.6) too. Every criterion that sees sigma_2 says 0.
  const Laminate laminate = laminate_from_code(kCured, "[0/90_2]s");
  const CaseResult r =
      analyse(laminate, std::vector{LoadCase{"cold", {100, 0, 0, 0, 0, 0}, -250}}).cases[0];
  const std::size_t max_stress = *criterion_index("max_stress");
  const std::size_t matrix = *criterion_index("hashin_matrix");
  for (const PlyResponse& ply : r.plies) {
    for (const FaceResponse& face : ply.faces) {
      ASSERT_GT(face.stress_12[1], 50);
      EXPECT_EQ(face.ratios[max_stress].value, 0.0);
      EXPECT_EQ(face.ratios[max_stress].mode, FailureMode::kMatrix);
      EXPECT_EQ(face.ratios[matrix].value, 0.0);
    }
  }
  EXPECT_EQ(r.first_ply_failure[max_stress].ratio, 0.0);
  EXPECT_EQ(r.first_ply_failure[max_stress].ply, 1);
}

TEST(Analyse, PrescribedDeformationsAreScaledAndHeldAtZeroInTheCure) {
  // A case prescribing eps_x with a temperature difference: the held state is the cure with
  // eps_x held at 0, the scaled one the prescribed eps_x with the other resultants 0; each
  // from an analysis of its own.
  const Laminate laminate = laminate_from_code(kCured, "[0/90_2]s");
  LoadCase both{"both", {0, 10, 0, 0, 0, 0}, -160};
  both.prescribed[0] = 0.004;
  LoadCase held{"held", {}, -160};
  held.prescribed[0] = 0.0;
  LoadCase scaled{"scaled", {0, 10, 0, 0, 0, 0}};
  scaled.prescribed[0] = 0.004;
  const Analysis a = analyse(laminate, std::vector{both, held, scaled});
  const CriterionConstants c = criterion_constants(kCured.lamina, *kCured.strengths);
  for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      StrengthRatios expected;
      load_factors(a.cases[1].plies[k].faces[f].stress_12, a.cases[2].plies[k].faces[f].stress_12,
                   c, expected);
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const StrengthRatio& r = a.cases[0].plies[k].faces[f].ratios[j];
        ASSERT_TRUE(r.value && expected[j].value) << kCriteria[j].key;
        EXPECT_NEAR(*r.value, *expected[j].value, 1e-10 * *expected[j].value)
            << kCriteria[j].key << " ply " << k + 1;
      }
    }
  }
}

// The laminate of `plies` plies of one material, the last naming no material when
// `last_invalid`.
Laminate many_plies(std::size_t plies, bool last_invalid) {
  Laminate laminate;
  laminate.add_material(kCarbon);
  laminate.plies.assign(plies, Ply{0, 0, kCarbon.thickness});
  if (last_invalid) laminate.plies.back().material = 1;
  return laminate;
}

// The estimate of clt/analysis.h, term by term.
double documented_bytes(double plies, double materials, double cases) {
  return cases * (sizeof(CaseResult) + plies * sizeof(PlyResponse)) +
         plies * (sizeof(PlyStiffness) + 2 * sizeof(PropertiesWorkspace::PlyKey)) +
         materials * sizeof(CriterionConstants) + sizeof(Analysis);
}

struct SizeCase {
  const char* name;
  std::size_t plies;
  // The load cases: the most that the 2 GiB allow for these plies, plus `over`.
  long over;
  AnalysisError::Kind kind;
};

class AnalysisSize : public testing::TestWithParam<SizeCase> {};

TEST_P(AnalysisSize, RefusedBeforeAnythingIsAllocated) {
  const SizeCase& row = GetParam();
  const double per_case = sizeof(CaseResult) + double(row.plies) * sizeof(PlyResponse);
  const double fixed = documented_bytes(row.plies, 1, 0);
  const auto most = static_cast<long>((double(kMaxResultBytes) - fixed) / per_case);
  const auto cases = static_cast<std::size_t>(most + row.over);
  ASSERT_LE(documented_bytes(row.plies, 1, most), double(kMaxResultBytes));
  ASSERT_GT(documented_bytes(row.plies, 1, most + 1), double(kMaxResultBytes));
  EXPECT_EQ(double(result_bytes(row.plies, 1, cases)), documented_bytes(row.plies, 1, cases));
  // Within the limit the laminate is examined and refused for its invalid last ply;
  // beyond it, it is refused for its size first. Either way nothing is allocated for
  // results: the Analysis given keeps its (empty) storage.
  const Laminate laminate = many_plies(row.plies, true);
  const std::vector<LoadCase> loads(cases, LoadCase{"Nx", {1, 0, 0, 0, 0, 0}});
  Analysis out;
  try {
    analyse(laminate, loads, out);
    FAIL() << "accepted";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), row.kind) << e.what();
    EXPECT_EQ(e.load_case(), AnalysisError::kNoCase);
    if (row.kind == AnalysisError::Kind::kTooLarge) {
      const double gib = std::ceil(documented_bytes(row.plies, 1, cases) / (1 << 30) * 100) / 100;
      char expected[200];
      std::snprintf(expected, sizeof expected,
                    "the results of %zu plies under %zu load cases would need %.2f GiB, more "
                    "than the 2 GiB an analysis may use",
                    row.plies, cases, gib);
      EXPECT_STREQ(e.what(), expected);
    }
  }
  EXPECT_EQ(out.stiffness.plies.capacity(), 0u);
  EXPECT_EQ(out.cases.capacity(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Analyse, AnalysisSize,
    testing::Values(SizeCase{"JustUnder", 100000, 0, AnalysisError::Kind::kInvalidPly},
                    SizeCase{"JustOver", 100000, 1, AnalysisError::Kind::kTooLarge},
                    SizeCase{"TenThousandPliesJustUnder", 10000, 0,
                             AnalysisError::Kind::kInvalidPly},
                    SizeCase{"TenThousandPliesJustOver", 10000, 1, AnalysisError::Kind::kTooLarge},
                    // "[0_50000]s" under 2,000 load cases.
                    SizeCase{"FarOver", 100000, 2000 - 28, AnalysisError::Kind::kTooLarge}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Analyse, ResultBytesCoverWhatAnAnalysisHolds) {
  // A modest analysis runs, and the estimate covers the storage of its results (vectors'
  // capacities included) to within a few per cent.
  const Laminate laminate = many_plies(40, false);
  const std::vector<LoadCase> loads(7, LoadCase{"Nx", {100, 20, 0, 1, 0, 0}, -50});
  const Analysis a = analyse(laminate, loads);
  double held = sizeof(Analysis) + a.stiffness.plies.capacity() * sizeof(PlyStiffness) +
                a.criterion_constants.capacity() * sizeof(CriterionConstants) +
                a.cases.capacity() * sizeof(CaseResult) +
                (a.properties_workspace.angles.capacity() +
                 a.properties_workspace.opposites.capacity()) *
                    sizeof(PropertiesWorkspace::PlyKey);
  for (const CaseResult& c : a.cases) held += c.plies.capacity() * sizeof(PlyResponse);
  const double estimate = double(result_bytes(40, 1, 7));
  EXPECT_GE(estimate, held);
  EXPECT_LE(estimate, 1.05 * held);
  EXPECT_EQ(result_bytes(SIZE_MAX / 2, 1, 3), SIZE_MAX);  // saturates
}

}  // namespace
}  // namespace clt
