#include "clt/progressive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clt/analysis.h"
#include "clt/layup_code.h"

namespace clt {
namespace {

// Kaw's T300/5208 (Mechanics of Composite Materials, 2nd ed., tables 2.1 and 2.3), with its
// expansion coefficients, in MPa and mm.
const Material kCarbon{"carbon", {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 0, 0.6}, 0.125,
                       Strengths{1500, 1500, 40, 246, 68}};

Laminate layup(const char* code, Material material = kCarbon) {
  return laminate_from_code(material, code);
}

LoadCase nx(double value) { return LoadCase{"Nx", {value, 0, 0, 0, 0, 0}}; }

std::size_t key(const char* name) { return *progressive_criterion_index(name); }

// The plane-stress reduced stiffness of a lamina: Q11, Q22, Q12 (Q66 = G12 is not needed).
struct Q {
  double q11, q22, q12;
};
Q reduced(double e1, double e2, double nu12) {
  const double nu21 = nu12 * e2 / e1;
  const double den = 1 - nu12 * nu21;
  return {e1 / den, e2 / den, nu12 * e2 / den};
}

// eps_x and eps_y of a symmetric cross-ply laminate [0/90]s (plies of thickness t) under
// Nx = 1: A11 = 2t (Q11(0) + Q22(90)), A22 = 2t (Q22(0) + Q11(90)), A12 = 2t (Q12(0) + Q12(90)),
// A16 = A26 = 0, and [eps_x; eps_y] = [A11 A12; A12 A22]^-1 [1; 0].
void cross_ply_strains(const Q& zero, const Q& ninety, double t, double& ex, double& ey) {
  const double a11 = 2 * t * (zero.q11 + ninety.q22);
  const double a22 = 2 * t * (zero.q22 + ninety.q11);
  const double a12 = 2 * t * (zero.q12 + ninety.q12);
  const double det = a11 * a22 - a12 * a12;
  ex = a22 / det;
  ey = -a12 / det;
}

// [0/90]s under Nx by max stress, by hand. Intact, the 90 plies (2 and 3) reach Yt across
// their fibres first: sigma_2(90) = Q12 eps_y + Q22 eps_x per unit Nx. Their E2, G12 and nu12
// times d, the 0 plies (1 and 4) then reach Xt along theirs at sigma_1(0) = Q11 eps_x +
// Q12 eps_y per unit Nx of the discounted laminate, unless that load is already below the
// first (a cascade at the first load). Then neither ply's fibres run along x: the laminate
// keeps about d of its stiffness along the load, a mechanism.
struct CrossPlyCase {
  const char* name;
  double xt;
  bool cascade;
};

class CrossPlyUnderNx : public testing::TestWithParam<CrossPlyCase> {};

TEST_P(CrossPlyUnderNx, NinetiesFirstThenTheZerosAtTheHandCalculatedLoad) {
  const CrossPlyCase& param = GetParam();
  Material material = kCarbon;
  material.strengths->xt = param.xt;
  const Laminate laminate = layup("[0/90]s", material);
  const double d = 1e-6, t = 0.125;
  const double e1 = 181e3, e2 = 10.3e3, nu12 = 0.28;
  const Q intact = reduced(e1, e2, nu12);
  const Q discounted = reduced(e1, d * e2, d * nu12);
  double ex, ey;
  cross_ply_strains(intact, intact, t, ex, ey);
  const double first = 40 / (intact.q12 * ey + intact.q22 * ex);
  cross_ply_strains(intact, discounted, t, ex, ey);
  const double second = std::max(first, param.xt / (intact.q11 * ex + intact.q12 * ey));

  const ProgressiveFailure result = progressive_failure(laminate, nx(1), key("max_stress"));
  ASSERT_EQ(result.events.size(), 2u);
  const ProgressiveEvent& a = result.events[0];
  EXPECT_NEAR(a.load_factor, first, 1e-9 * first);
  EXPECT_EQ(a.plies, (std::vector<int>{2, 3}));
  EXPECT_EQ(a.modes, (std::vector<FailureMode>{FailureMode::kMatrix, FailureMode::kMatrix}));
  EXPECT_FALSE(a.cascade);
  const ProgressiveEvent& b = result.events[1];
  EXPECT_NEAR(b.load_factor, second, 1e-9 * second);
  EXPECT_EQ(b.plies, (std::vector<int>{1, 4}));
  EXPECT_EQ(b.modes, (std::vector<FailureMode>{FailureMode::kFibre, FailureMode::kFibre}));
  EXPECT_EQ(b.cascade, param.cascade);
  EXPECT_EQ(result.last_ply_failure, b.load_factor);
  EXPECT_EQ(result.stop, ProgressiveStop::kMechanism);
  // The load-strain curve: eps_x of the second event before its discount is the hand
  // calculation's eps_x of the discounted laminate times its load.
  EXPECT_NEAR(b.midplane_before[0], ex * second, 1e-9 * ex * second);
  ASSERT_TRUE(b.midplane_after);
  EXPECT_GT((*b.midplane_after)[0], 1e3 * b.midplane_before[0]);
  // The first event is the first ply failure of the analysis.
  const Analysis analysis = analyse(laminate, std::vector<LoadCase>{nx(1)});
  EXPECT_NEAR(*analysis.cases[0].first_ply_failure[*criterion_index("max_stress")].ratio,
              a.load_factor, 1e-12 * first);
}

INSTANTIATE_TEST_SUITE_P(
    Progressive, CrossPlyUnderNx,
    testing::Values(CrossPlyCase{"ZerosAtAHigherLoad", 1500, false},
                    // sigma_1(0) is 708.6 at the first load intact and 748.6 with the 90
                    // plies discounted (the hand calculation above).
                    CrossPlyCase{"ZerosCascadeAtTheFirstLoad", 720, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A slow re-implementation by clt::analyse: each step a new laminate whose every ply has a
// material of its own carrying its discounted constants; the load factors are the faces'
// ratios of the analysis and the midplanes those of the case times lambda.
ProgressiveFailure reference(const Laminate& intact, const LoadCase& load, std::size_t criterion,
                             double d) {
  const ProgressiveCriterion& cr = kProgressiveCriteria[criterion];
  std::vector<std::size_t> parts;
  if (cr.key == "hashin") {
    parts = {*criterion_index("hashin_fibre"), *criterion_index("hashin_matrix")};
  } else {
    parts = {*criterion_index(cr.key)};
  }
  Laminate laminate;
  for (const Ply& ply : intact.plies) {
    Material m = intact.materials[ply.material];
    m.name = std::to_string(laminate.materials.size());
    const std::size_t i = laminate.add_material(m);
    laminate.plies.push_back({i, ply.angle, ply.thickness});
  }
  const std::size_t n = laminate.plies.size();
  std::vector<int> matrix(n, 0), fibre(n, 0);
  const auto at = [&](double lambda) {
    LoadCase scaled = load;
    for (double& x : scaled.resultants) x *= lambda;
    for (auto& p : scaled.prescribed) {
      if (p) *p *= lambda;
    }
    return analyse(laminate, std::vector<LoadCase>{scaled});
  };
  LoadCase mechanical = load;
  mechanical.delta_t = mechanical.delta_c = 0;
  const Analysis start = analyse(laminate, std::vector<LoadCase>{mechanical});
  const Vector6d l = start.cases[0].resultants;
  const auto along = [&](const Matrix6d& c) {
    double x = 0;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) x += l[i] * c[i][j] * l[j];
    }
    return x;
  };
  const double bound = along(start.stiffness.compliance) / std::sqrt(d);
  ProgressiveFailure out;
  double lambda = 0;
  for (;;) {
    const Analysis a = at(1);
    std::vector<std::vector<StrengthRatio>> least(n, std::vector<StrengthRatio>(parts.size()));
    double r = INFINITY;
    for (std::size_t k = 0; k < n; ++k) {
      if (fibre[k]) continue;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p == 1 && matrix[k]) continue;
        for (const FaceResponse& face : a.cases[0].plies[k].faces) {
          const StrengthRatio& s = face.ratios[parts[p]];
          if (s.value && (!least[k][p].value || *s.value < *least[k][p].value)) least[k][p] = s;
        }
        if (least[k][p].value) r = std::min(r, *least[k][p].value);
      }
    }
    if (r == INFINITY) break;
    ProgressiveEvent event;
    event.cascade = !out.events.empty() && r < lambda;
    lambda = std::max(lambda, r);
    event.load_factor = lambda;
    event.midplane_before = at(lambda).cases[0].midplane;
    for (std::size_t k = 0; k < n; ++k) {
      if (fibre[k]) continue;
      const auto within = [&](std::size_t p) {
        return p < parts.size() && least[k][p].value && *least[k][p].value <= r + 1e-9 * r;
      };
      bool fails_fibre;
      FailureMode mode;
      if (parts.size() == 2 && within(0)) {
        fails_fibre = true, mode = FailureMode::kFibre;
      } else if (parts.size() == 2 && within(1)) {
        fails_fibre = false, mode = least[k][1].mode;
      } else if (parts.size() == 1 && within(0)) {
        fails_fibre = matrix[k] || least[k][0].mode == FailureMode::kFibre;
        mode = fails_fibre ? FailureMode::kFibre : least[k][0].mode;
      } else {
        continue;
      }
      event.plies.push_back(static_cast<int>(k) + 1);
      event.modes.push_back(mode);
      Lamina& m = laminate.materials[k].lamina;
      if (fails_fibre) m.e1 *= d;
      m.e2 *= d, m.g12 *= d, m.nu12 *= d;
      (fails_fibre ? fibre : matrix)[k] = 1;
    }
    const Analysis after = at(lambda);
    event.midplane_after = after.cases[0].midplane;
    out.events.push_back(event);
    if (std::count(fibre.begin(), fibre.end(), 1) == static_cast<long>(n)) break;
    if (along(after.stiffness.compliance) > bound) break;
  }
  if (!out.events.empty()) out.last_ply_failure = out.events.back().load_factor;
  return out;
}

void expect_same(const ProgressiveFailure& actual, const ProgressiveFailure& expected) {
  ASSERT_EQ(actual.events.size(), expected.events.size());
  for (std::size_t e = 0; e < actual.events.size(); ++e) {
    SCOPED_TRACE("event " + std::to_string(e + 1));
    const ProgressiveEvent& a = actual.events[e];
    const ProgressiveEvent& b = expected.events[e];
    EXPECT_NEAR(a.load_factor, b.load_factor, 1e-9 * b.load_factor);
    EXPECT_EQ(a.plies, b.plies);
    EXPECT_EQ(a.modes, b.modes);
    EXPECT_EQ(a.cascade, b.cascade);
    double scale = 0;
    for (double x : b.midplane_before) scale = std::max(scale, std::abs(x));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.midplane_before[i], b.midplane_before[i], 1e-9 * scale);
    ASSERT_TRUE(a.midplane_after);
    scale = 0;
    for (double x : *b.midplane_after) scale = std::max(scale, std::abs(x));
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR((*a.midplane_after)[i], (*b.midplane_after)[i], 1e-9 * scale);
    }
  }
  EXPECT_EQ(actual.last_ply_failure.has_value(), expected.last_ply_failure.has_value());
}

struct ReferenceCase {
  const char* name;
  const char* code;
  LoadCase load;
};

class ProgressiveAgainstAnalyse : public testing::TestWithParam<ReferenceCase> {};

// Every criterion, against the slow re-implementation, through one reused analysis.
TEST_P(ProgressiveAgainstAnalyse, EveryCriterion) {
  const ReferenceCase& param = GetParam();
  const Laminate laminate = layup(param.code);
  ProgressiveAnalysis analysis(laminate);
  ProgressiveFailure result;
  for (std::size_t c = 0; c < kProgressiveCriterionCount; ++c) {
    SCOPED_TRACE(std::string(kProgressiveCriteria[c].key));
    analysis.run(param.load, c, result);
    EXPECT_FALSE(result.events.empty());
    expect_same(result, reference(laminate, param.load, c, 1e-6));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Progressive, ProgressiveAgainstAnalyse,
    testing::Values(
        ReferenceCase{"QuasiIsotropicUnderNx", "[0/45/-45/90]s", {"", {1, 0, 0, 0, 0, 0}}},
        ReferenceCase{"QuasiIsotropicBiaxialCured", "[0/45/-45/90]s",
                      {"", {1, -0.5, 0.3, 0, 0, 0}, -150}},
        ReferenceCase{"UnsymmetricUnderMoment", "[0/45/90/-30]", {"", {0, 0, 0, 1, 0.2, 0}}},
        // Symmetric until the first plies fail on one side only.
        ReferenceCase{"SymmetricUnderMomentCured", "[0/45/-45/90]s",
                      {"", {0.5, 0, 0, 0.1, -0.05, 0}, -100}},
        ReferenceCase{"PrescribedStrainCured",
                      "[0/90/45]s",
                      {"", {0, 0.5, 0, 0, 0, 0}, -100, 0, {0.001, {}, {}, {}, {}, {}}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Balanced +-45 plies under shear: the -45 plies take sigma_2 = (Q22 - Q12) gamma / 2 > 0
// and fail in their matrix first; Hashin's fibre part then fails the +45 plies, whose
// sigma_1 is tensile, in their fibres.
TEST(Progressive, HashinPlusMinus45UnderShearFailsInFibres) {
  const Laminate laminate = layup("[45/-45]s");
  const ProgressiveFailure result =
      progressive_failure(laminate, LoadCase{"Nxy", {0, 0, 1, 0, 0, 0}}, key("hashin"));
  ASSERT_GE(result.events.size(), 2u);
  EXPECT_EQ(result.events[0].plies, (std::vector<int>{2, 3}));
  EXPECT_EQ(result.events[0].modes,
            (std::vector<FailureMode>{FailureMode::kMatrix, FailureMode::kMatrix}));
  // A66 = t (Q11 + Q22 - 2 Q12) for four plies of t at +-45, gamma = Nxy / A66.
  const Q q = reduced(181e3, 10.3e3, 0.28);
  const double a66 = 0.125 * (q.q11 + q.q22 - 2 * q.q12);
  const double first = 40 / ((q.q22 - q.q12) / 2 / a66);
  EXPECT_NEAR(result.events[0].load_factor, first, 1e-9 * first);
  EXPECT_EQ(result.events[1].plies, (std::vector<int>{1, 4}));
  EXPECT_EQ(result.events[1].modes,
            (std::vector<FailureMode>{FailureMode::kFibre, FailureMode::kFibre}));
}

// A load case without N and M under a cure state that cracks the plies alone: load
// factors are 0 or none, and only what fails at 0 is recorded; a milder cure records nothing.
TEST(Progressive, ACaseWithoutALoadRecordsOnlyWhatFailsAtZero) {
  // By the symmetry of [0/90]s every ply has the same sigma_2 under the cure, about
  // E2 (a2 - a1) |dT| / 2 ~ 17 MPa for dT = -150 (half the strain mismatch each way): Yt = 10
  // cracks all four at 0, Yt = 40 none.
  for (double yt : {10.0, 40.0}) {
    Material material = kCarbon;
    material.strengths->yt = yt;
    const Laminate laminate = layup("[0/90]s", material);
    const LoadCase cure{"cure", {}, -150};
    const Analysis a = analyse(laminate, std::vector<LoadCase>{cure});
    const auto& fpf = a.cases[0].first_ply_failure[*criterion_index("max_stress")];
    for (std::size_t c = 0; c < kProgressiveCriterionCount; ++c) {
      SCOPED_TRACE(std::string(kProgressiveCriteria[c].key) + " Yt " + std::to_string(yt));
      const ProgressiveFailure r = progressive_failure(laminate, cure, c);
      for (const ProgressiveEvent& e : r.events) EXPECT_EQ(e.load_factor, 0);
      EXPECT_EQ(r.stop, ProgressiveStop::kNoFurtherFailure);
      if (yt == 40) {
        EXPECT_FALSE(fpf.ratio);
        EXPECT_TRUE(r.events.empty());
        EXPECT_FALSE(r.last_ply_failure);
      } else {
        ASSERT_TRUE(fpf.ratio);
        EXPECT_EQ(*fpf.ratio, 0);
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.events[0].plies, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(r.last_ply_failure, 0.0);
      }
    }
  }
}

// Kaw's [0/90]s cure stress with the load: the first event holds the cure stress, as the
// analysis' first ply failure does, and the sequence matches the re-implementation.
TEST(Progressive, UnderAHeldCureState) {
  const Laminate laminate = layup("[0/90]s");
  const LoadCase load{"cured Nx", {1, 0, 0, 0, 0, 0}, -150};
  const Analysis a = analyse(laminate, std::vector<LoadCase>{load});
  for (std::size_t c = 0; c < kProgressiveCriterionCount; ++c) {
    SCOPED_TRACE(std::string(kProgressiveCriteria[c].key));
    const ProgressiveFailure r = progressive_failure(laminate, load, c);
    ASSERT_FALSE(r.events.empty());
    double fpf = INFINITY;
    const auto& criterion = kProgressiveCriteria[c];
    for (const char* part : {"hashin_fibre", "hashin_matrix"}) {
      if (criterion.key == "hashin") {
        fpf = std::min(fpf, *a.cases[0].first_ply_failure[*criterion_index(part)].ratio);
      }
    }
    if (criterion.key != "hashin") {
      fpf = *a.cases[0].first_ply_failure[*criterion_index(criterion.key)].ratio;
    }
    EXPECT_NEAR(r.events[0].load_factor, fpf, 1e-12 * fpf);
    // The cure lowers the 90 plies' first failure below the load without it.
    const ProgressiveFailure uncured = progressive_failure(laminate, nx(1), c);
    EXPECT_LT(r.events[0].load_factor, uncured.events[0].load_factor);
    expect_same(r, reference(laminate, load, c, 1e-6));
  }
}

// [0/90]s under Nx = Ny by max stress: all four plies crack across their fibres at once,
// then (checked again) fail in their fibres, carrying d on E1 and d^2 on E2, G12 and nu12;
// then no ply is left. Equal A11 and A22 make eps_x = eps_y = (a22 - a12) / det per unit load.
TEST(Progressive, CumulativeDiscountsToTheLastFibre) {
  const Laminate laminate = layup("[0/90]s");
  const double d = 1e-6, t = 0.125;
  const auto strain = [&](const Q& q) {
    double ex, ey;
    cross_ply_strains(q, q, t, ex, ey);
    return ex + ey;
  };
  const Q intact = reduced(181e3, 10.3e3, 0.28);
  const Q cracked = reduced(181e3, d * 10.3e3, d * 0.28);
  const Q broken = reduced(d * 181e3, d * d * 10.3e3, d * d * 0.28);
  const double first = 40 / ((intact.q12 + intact.q22) * strain(intact));
  const double second = 1500 / ((cracked.q11 + cracked.q12) * strain(cracked));
  const ProgressiveFailure r =
      progressive_failure(laminate, LoadCase{"Nx Ny", {1, 1, 0, 0, 0, 0}}, key("max_stress"));
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_NEAR(r.events[0].load_factor, first, 1e-9 * first);
  EXPECT_EQ(r.events[0].plies, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(r.events[0].modes, std::vector<FailureMode>(4, FailureMode::kMatrix));
  EXPECT_NEAR(r.events[1].load_factor, second, 1e-9 * second);
  EXPECT_EQ(r.events[1].modes, std::vector<FailureMode>(4, FailureMode::kFibre));
  const double after = second * strain(broken);
  ASSERT_TRUE(r.events[1].midplane_after);
  EXPECT_NEAR((*r.events[1].midplane_after)[0], after, 1e-9 * after);
  EXPECT_NEAR((*r.events[1].midplane_after)[1], after, 1e-9 * after);
  EXPECT_EQ(r.stop, ProgressiveStop::kAllFibresFailed);
}

TEST(Progressive, Refusals) {
  Material bare = kCarbon;
  bare.strengths.reset();
  EXPECT_THROW(ProgressiveAnalysis(layup("[0/90]s", bare)), AnalysisError);
  for (double d : {0.0, 1.0, -0.1, double(NAN)}) {
    EXPECT_THROW(ProgressiveAnalysis(layup("[0/90]s"), {d}), AnalysisError) << d;
  }
  EXPECT_FALSE(progressive_criterion_index("hashin_fibre"));
}

// A load far beyond the laminate's (a shear flow of 1e300 beside the cure) has finite load
// factors (they are scale-free), but the discounted laminate's strains at them pass the
// largest double: refused as not finite, never reported as an infinity.
TEST(Progressive, ALoadTooLargeForTheDiscountedLaminateIsRefused) {
  ProgressiveAnalysis analysis(layup("[0/90_2]s"));
  const LoadCase load{"huge", {-1, 0, 1e300, 0, 0, 0}, -160};
  for (std::size_t c = 0; c < kProgressiveCriterionCount; ++c) {
    ProgressiveFailure out;
    try {
      analysis.run(load, c, out);
      for (const ProgressiveEvent& e : out.events) {
        for (double x : e.midplane_before) EXPECT_TRUE(std::isfinite(x)) << c;
        if (e.midplane_after) {
          for (double x : *e.midplane_after) EXPECT_TRUE(std::isfinite(x)) << c;
        }
      }
    } catch (const AnalysisError& e) {
      EXPECT_EQ(e.kind(), AnalysisError::Kind::kNotFinite) << c;
    }
  }
  // The first criterion's sequence reaches such strains: the refusal is not only possible.
  ProgressiveFailure out;
  EXPECT_THROW(analysis.run(load, key("max_stress"), out), AnalysisError);
}

TEST(Progressive, RunsSharedAmongThreadsGiveTheResultsOfOneAfterAnother) {
  // 100 plies under four cases: over the work at which the runs are shared among threads.
  const Laminate laminate = layup("[(0/45/-45/90)12/0/90]s");
  const std::vector<LoadCase> cases{{"pulled", {1, 0.2, 0, 0, 0, 0}},
                                    {"bent", {0, 0, 0, 0.05, -0.01, 0}},
                                    {"cured and sheared", {0, 0, 0.4, 0, 0, 0}, -120},
                                    {"bent and cured", {0.3, 0, 0, 0.02, 0, 0}, -80}};
  ASSERT_GE(laminate.plies.size() * cases.size() * kProgressiveCriterionCount,
            kParallelProgressiveWork);
  const std::vector<ProgressiveFailures> shared = progressive_failures(laminate, cases);
  ProgressiveAnalysis one(laminate);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t c = 0; c < kProgressiveCriterionCount; ++c) {
      const ProgressiveFailure expected = one.run(cases[i], c);
      const ProgressiveFailure& actual = shared[i][c];
      ASSERT_EQ(actual.events.size(), expected.events.size()) << cases[i].name << " " << c;
      for (std::size_t e = 0; e < expected.events.size(); ++e) {
        EXPECT_EQ(actual.events[e].load_factor, expected.events[e].load_factor);
        EXPECT_EQ(actual.events[e].plies, expected.events[e].plies);
        EXPECT_EQ(actual.events[e].modes, expected.events[e].modes);
        EXPECT_EQ(actual.events[e].midplane_before, expected.events[e].midplane_before);
        EXPECT_EQ(actual.events[e].midplane_after, expected.events[e].midplane_after);
      }
      EXPECT_EQ(actual.stop, expected.stop);
      EXPECT_EQ(actual.last_ply_failure, expected.last_ply_failure);
    }
  }
  // Two cases refused: the first in order is the one reported, whichever thread ran it.
  std::vector<LoadCase> refused = cases;
  refused[3].delta_t = NAN;
  refused[1].resultants[0] = INFINITY;
  try {
    progressive_failures(laminate, refused);
    FAIL() << "no refusal";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.kind(), AnalysisError::Kind::kNotFinite);
    EXPECT_EQ(e.load_case(), 1u);
    EXPECT_STREQ(e.what(), "load case \"bent\": a load resultant is not finite");
  }
}

}  // namespace
}  // namespace clt
