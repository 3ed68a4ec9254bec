#include "clt/failure_criteria.h"

#include "clt/analysis.h"
#include "clt/layup_code.h"
#include "clt/lamination.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace clt {
namespace {

// Expected ratios by criterion key; a criterion not named is not checked, one named with
// none must have no ratio.
using Expected = std::vector<std::pair<std::string_view, std::optional<double>>>;

void expect_ratios(const StrengthRatios& actual, const Expected& expected, double relative) {
  for (const auto& [key, value] : expected) {
    const std::optional<std::size_t> c = criterion_index(key);
    ASSERT_TRUE(c) << key;
    const std::optional<double>& r = actual[*c].value;
    if (!value) {
      EXPECT_FALSE(r) << key << " = " << r.value_or(0);
    } else if (!r) {
      ADD_FAILURE() << key << " has no ratio, expected " << *value;
    } else {
      EXPECT_NEAR(*r, *value, relative * *value) << key;
    }
  }
}

// Round strengths for hand calculation: every single-component state below fails at R = 2
// by each criterion that it reaches, through a different branch of each.
const Lamina kHand{100000, 10000, 0.25, 5000};
const Strengths kHandStrengths{1000, 800, 50, 200, 50};
const CriterionConstants kHandConstants = criterion_constants(kHand, kHandStrengths);

constexpr std::nullopt_t none = std::nullopt;
constexpr FailureMode kFibre = FailureMode::kFibre, kMatrix = FailureMode::kMatrix,
                      kShear = FailureMode::kShear, kNoMode = FailureMode::kNone;

// One criterion's ratio and mode for one stress state; each criterion has a table of its own.
struct HandCase {
  const char* name;
  // The criterion's key, set by rows().
  Vector3d stress;  // sigma_1, sigma_2, tau_12
  std::optional<double> ratio;
  FailureMode mode;
  std::string_view key = {};
};

std::vector<HandCase> rows(std::string_view key, std::vector<HandCase> cases) {
  for (HandCase& c : cases) c.key = key;
  return cases;
}

class CriterionTable : public testing::TestWithParam<HandCase> {};

TEST_P(CriterionTable, RatioAndMode) {
    const HandCase& c = GetParam();
    const std::string_view key = c.key;
    const StrengthRatio r = kCriteria[*criterion_index(key)].ratio(c.stress, kHandConstants);
    ASSERT_EQ(r.value.has_value(), c.ratio.has_value()) << r.value.value_or(0);
    if (c.ratio) {
      EXPECT_NEAR(*r.value, *c.ratio, 1e-14 * *c.ratio);
    }
    EXPECT_EQ(failure_mode_name(r.mode), failure_mode_name(c.mode));
    if (r.mode != FailureMode::kNone) {
      EXPECT_NE(kCriteria[*criterion_index(key)].modes & static_cast<unsigned>(r.mode), 0u)
          << "a mode the table does not list";
    }
}

auto case_name = [](const testing::TestParamInfo<HandCase>& row) {
  return std::string(row.param.name);
};

INSTANTIATE_TEST_SUITE_P(MaxStress, CriterionTable, testing::ValuesIn(rows("max_stress", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                HandCase{"TransverseTension", {0, 25, 0}, 2, kMatrix},
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kMatrix},
                HandCase{"NegativeShear", {0, 0, -25}, 2, kShear},
                // Fibre and matrix both at 2: the fibre, listed first, governs.
                HandCase{"FibreAndTransverseTension", {500, 25, 0}, 2, kFibre},
                HandCase{"ShearGoverns", {100, 10, 40}, 1.25, kShear}})), case_name);
// eps_1 = s1/E1 - nu12 s2/E1, eps_2 = s2/E2 - nu12 s1/E1, gamma = t/G12 against Xt/E1 = 0.01,
// Xc/E1 = 0.008, Yt/E2 = 0.005, Yc/E2 = 0.02, S/G12 = 0.01.
INSTANTIATE_TEST_SUITE_P(MaxStrain, CriterionTable, testing::ValuesIn(rows("max_strain", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                HandCase{"TransverseTension", {0, 25, 0}, 2, kMatrix},
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kMatrix},
                HandCase{"NegativeShear", {0, 0, -25}, 2, kShear},
                // eps_1 = 0.005 - 0.25 * 25 / 1e5 = 0.0049375.
                HandCase{"PoissonEasesTheFibre", {500, 25, 0}, 0.01 / 0.0049375, kFibre},
                // eps_2 = -0.25 * 4000 / 1e5 = -0.01 against Yc/E2 = 0.02; eps_1 = 0.04.
                HandCase{"PoissonStrainAcross", {4000, 0, 0}, 0.25, kFibre}})), case_name);
// Fibre mode when |s1|/X is the largest of |s1|/X, |s2|/Y, |t12|/S.
INSTANTIATE_TEST_SUITE_P(TsaiHill, CriterionTable, testing::ValuesIn(rows("tsai_hill", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                HandCase{"TransverseTension", {0, 25, 0}, 2, kMatrix},
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kMatrix},
                HandCase{"NegativeShear", {0, 0, -25}, 2, kMatrix},
                // 0.25 - 500 * 25 / 1000^2 + 0.25 = 0.4875.
                HandCase{"FibreAndTransverseTension", {500, 25, 0}, 1 / std::sqrt(0.4875), kFibre},
                HandCase{"FibreTensionAndShear", {500, 0, 25}, 1 / std::sqrt(0.5), kFibre}})), case_name);
// a = F11 s1^2 + F22 s2^2 + F66 t^2 + 2 F12 s1 s2, b = F1 s1 + F2 s2 with F1 = -2.5e-4,
// F2 = 0.015, F11 = 1.25e-6, F22 = 1e-4, F66 = 4e-4, F12 = -0.5e-5 sqrt(1.25).
INSTANTIATE_TEST_SUITE_P(TsaiWu, CriterionTable, testing::ValuesIn(rows("tsai_wu", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                // a = 0.3125, b = -0.125, R = (sqrt(1.265625) + 0.125) / 0.625.
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                // a = 0.2, b = 0.1, R = 2 / (0.1 + sqrt(0.81)).
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                // a = 0.0625, b = 0.375, R = 2 / (0.375 + sqrt(0.390625)).
                HandCase{"TransverseTension", {0, 25, 0}, 2, kMatrix},
                // a = 1, b = -1.5.
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kMatrix},
                HandCase{"NegativeShear", {0, 0, -25}, 2, kMatrix},
                // a = 0.3125 + 0.0625 - 0.125 sqrt(1.25), b = -0.125 + 0.375.
                HandCase{"FibreAndTransverseTension",
                         {500, 25, 0},
                         2 / (0.25 + std::sqrt(0.0625 + 4 * (0.375 - 0.125 * std::sqrt(1.25)))),
                         kFibre},
                // a = 0.3125 + 0.25, b = -0.125.
                HandCase{"FibreTensionAndShear",
                         {500, 0, 25},
                         (std::sqrt(0.015625 + 2.25) + 0.125) / 1.125,
                         kFibre}})), case_name);
INSTANTIATE_TEST_SUITE_P(HashinFibre, CriterionTable, testing::ValuesIn(rows("hashin_fibre", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                HandCase{"TransverseTensionNotReached", {0, 25, 0}, none, kNoMode},
                HandCase{"ShearInTensionBranch", {0, 0, -25}, 2, kFibre},
                // 0.25 + 0.25.
                HandCase{"FibreTensionAndShear", {500, 0, 25}, 1 / std::sqrt(0.5), kFibre},
                // Compression ignores the shear: (400/800)^2.
                HandCase{"CompressionIgnoresShear", {-400, 0, 25}, 2, kFibre}})), case_name);
INSTANTIATE_TEST_SUITE_P(HashinMatrix, CriterionTable, testing::ValuesIn(rows("hashin_matrix", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTensionNotReached", {500, 0, 0}, none, kNoMode},
                HandCase{"TransverseTension", {0, 25, 0}, 2, kMatrix},
                // a = 1, b = ((200/100)^2 - 1) (-100) / 200 = -1.5.
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kMatrix},
                HandCase{"NegativeShear", {0, 0, -25}, 2, kMatrix},
                HandCase{"FibreAndTransverseTension", {500, 25, 0}, 2, kMatrix},
                HandCase{"FibreTensionAndShear", {500, 0, 25}, 2, kMatrix}})), case_name);
// Puck with p⊥∥+ = 0.3, p⊥∥- = 0.25: R⊥⊥A = 50/0.5 (sqrt(1 + 0.5 * 200/50) - 1)
// = 100 (sqrt(3) - 1) = 73.205, p⊥⊥- = 0.25 R⊥⊥A/50 = (sqrt(3) - 1)/2, so 2 (1 + p⊥⊥-)
// = 1 + sqrt(3), t21c = 50 sqrt(sqrt(3)) = 65.804 and mode B while |s2| <= 1.1125 |t12|.
constexpr FailureMode kA = FailureMode::kA, kB = FailureMode::kB, kC = FailureMode::kC;
INSTANTIATE_TEST_SUITE_P(Puck, CriterionTable, testing::ValuesIn(rows("puck", {HandCase{"Unstressed", {0, 0, 0}, none, kNoMode},
                HandCase{"FibreTension", {500, 0, 0}, 2, kFibre},
                HandCase{"FibreCompression", {-400, 0, 0}, 2, kFibre},
                // A: sqrt(((1 - 0.3) 0.5)^2) + 0.3 * 25/50 = 0.5.
                HandCase{"TransverseTension", {0, 25, 0}, 2, kA},
                HandCase{"NegativeShearIsModeA", {0, 0, -25}, 2, kA},
                // C: (100/200)^2 * 200/100 = 0.5.
                HandCase{"TransverseCompression", {0, -100, 0}, 2, kC},
                // B (20 <= 1.1125 * 40): (sqrt(40^2 + 5^2) - 5)/50.
                HandCase{"CompressionAndShear", {0, -20, 40}, 50 / (std::sqrt(1625.0) - 5), kB},
                // C (100 > 1.1125 * 40): ((40/(50 (1 + sqrt 3)))^2 + 0.25) * 2.
                HandCase{"ShearOnAnInclinedPlane",
                         {0, -100, -40},
                         1 / (2 * (std::pow(40 / (50 * (1 + std::sqrt(3.0))), 2) + 0.25)),
                         kC},
                // Fibre and inter-fibre both at 2: the fibre, listed first, governs.
                HandCase{"FibreAndTransverseTension", {500, 25, 0}, 2, kFibre},
                HandCase{"ShearBeforeFibre", {100, 0, 40}, 1.25, kA}})), case_name);
TEST(FailureCriteria, TableKeysAreUniqueAndFound) {
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    EXPECT_EQ(criterion_index(kCriteria[i].key), i) << kCriteria[i].key;
    EXPECT_NE(kCriteria[i].modes, 0u) << kCriteria[i].key;
  }
  EXPECT_FALSE(criterion_index("tsai-wu"));
}

TEST(FailureCriteria, RatiosScaleInverselyWithTheStress) {
  // R is the factor on the whole stress state, so R(k sigma) = R(sigma) / k for k > 0,
  // for the linear, quadratic and mixed criteria alike.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> stress(-300, 300);
  for (int i = 0; i < 200; ++i) {
    const Vector3d s{stress(rng), stress(rng) / 5, stress(rng) / 5};
    const double k = 3.5;
    const StrengthRatios r = strength_ratios(s, kHandConstants);
    const StrengthRatios scaled = strength_ratios({k * s[0], k * s[1], k * s[2]}, kHandConstants);
    for (std::size_t c = 0; c < kCriterionCount; ++c) {
      ASSERT_TRUE(r[c].value && scaled[c].value) << kCriteria[c].key;
      EXPECT_NEAR(*scaled[c].value * k, *r[c].value, 1e-12 * *r[c].value)
          << kCriteria[c].key << " state " << i;
      EXPECT_EQ(scaled[c].mode, r[c].mode) << kCriteria[c].key << " state " << i;
    }
  }
}

TEST(FailureCriteria, QuadraticRootWithoutCancellation) {
  // With b^2 >> a the textbook root (-b + sqrt(b^2 + 4a)) / 2a loses every digit; the
  // ratio then is 1/b to first order.
  EXPECT_NEAR(*quadratic_strength_ratio(1e-20, 1.0), 1.0, 1e-15);
  EXPECT_NEAR(*quadratic_strength_ratio(1e-20, -1.0), 1e20, 1e5);
  EXPECT_DOUBLE_EQ(*quadratic_strength_ratio(0, 4), 0.25);
  EXPECT_FALSE(quadratic_strength_ratio(0, -4));
  EXPECT_FALSE(quadratic_strength_ratio(0, 0));
}

// Kaw, Mechanics of Composite Materials (2nd ed.), the graphite/epoxy lamina of the worked
// strength examples (case F1 of the validation cases).
const Lamina kKawGraphite{181000, 10300, 0.28, 7170};
const Strengths kKawStrengths{1500, 1500, 40, 246, 68};

TEST(FailureCriteria, KawSixtyDegreeLamina) {
  const double theta = 60 * M_PI / 180;
  const Vector3d local = stress_to_material(std::cos(theta), std::sin(theta), {2, -3, 4});
  EXPECT_NEAR(local[0], 1.714, 0.0005);
  EXPECT_NEAR(local[1], -2.714, 0.0005);
  EXPECT_NEAR(local[2], -4.165, 0.0005);
  expect_ratios(strength_ratios(local, criterion_constants(kKawGraphite, kKawStrengths)),
                {{"max_stress", 16.33},
                 {"max_strain", 16.33},
                 {"tsai_hill", 16.06},
                 {"tsai_wu", 22.39},
                 {"hashin_fibre", 16.32},
                 {"hashin_matrix", 18.83}},
                0.0004);
}

TEST(FailureCriteria, KawCrossPlyFirstPlyFailure) {
  // Case F2 of the validation cases: [0/90]s of Kaw's graphite/epoxy, 0.125 mm plies, under
  // Nx = 100 N/mm. The 90-degree plies (2 and 3) fail first, in transverse tension; ply 2's
  // bottom comes first among the equal points. Hashin's fibre mode is reached in the
  // 0-degree plies.
  const Laminate laminate = laminate_from_code({"graphite", kKawGraphite, 0.125, kKawStrengths}, "[0/90]s");
  const Analysis a = analyse(laminate, std::vector{LoadCase{"Nx", {100, 0, 0, 0, 0, 0}}});
  ASSERT_TRUE(a.with_strengths);
  const CaseResult& r = a.cases[0];
  EXPECT_NEAR(r.plies[0].faces[kMiddle].stress_12[0], 378.63, 0.005);
  EXPECT_NEAR(r.plies[0].faces[kMiddle].stress_12[1], 5.386, 0.0005);
  EXPECT_NEAR(r.plies[1].faces[kMiddle].stress_12[0], -5.386, 0.0005);
  EXPECT_NEAR(r.plies[1].faces[kMiddle].stress_12[1], 21.374, 0.0005);

  struct Row {
    std::string_view key;
    double ratio;
    int ply;
    FailureMode mode;
  };
  for (const Row& e : {Row{"max_stress", 1.8714, 2, kMatrix}, Row{"max_strain", 1.8639, 2, kMatrix},
                       Row{"tsai_hill", 1.8712, 2, kMatrix}, Row{"tsai_wu", 1.8670, 2, kMatrix},
                       Row{"hashin_matrix", 1.8714, 2, kMatrix},
                       Row{"hashin_fibre", 3.9617, 1, kFibre}}) {
    const FirstPlyFailure& f = r.first_ply_failure[*criterion_index(e.key)];
    ASSERT_TRUE(f.ratio) << e.key;
    EXPECT_NEAR(*f.ratio, e.ratio, 0.00006) << e.key;
    EXPECT_EQ(f.ply, e.ply) << e.key;
    EXPECT_EQ(f.face, kBottom) << e.key;
    EXPECT_EQ(failure_mode_name(f.mode), failure_mode_name(e.mode)) << e.key;
  }
}

struct TieCase {
  const char* name;
  std::vector<std::optional<double>> ratios;  // ply-major, three faces per ply
  std::optional<double> ratio;
  int ply;
  Face face;
};

class FirstPlyTies : public testing::TestWithParam<TieCase> {};

TEST_P(FirstPlyTies, LowestPlyThenFaceOrder) {
  const std::size_t tsai_wu = *criterion_index("tsai_wu");
  std::vector<PlyResponse> plies(GetParam().ratios.size() / kFaceCount);
  for (std::size_t i = 0; i < GetParam().ratios.size(); ++i) {
    plies[i / kFaceCount].faces[i % kFaceCount].ratios[tsai_wu] = {GetParam().ratios[i], kFibre};
  }
  const FirstPlyFailure f = first_ply_failure(plies, tsai_wu);
  EXPECT_EQ(f.ratio, GetParam().ratio);
  EXPECT_EQ(f.ply, GetParam().ply);
  EXPECT_EQ(f.face, GetParam().face);
}

INSTANTIATE_TEST_SUITE_P(
    FailureCriteria, FirstPlyTies,
    testing::Values(TieCase{"Smallest", {5, 4, 3, 2, 6, 7}, 2, 2, kBottom},
                    TieCase{"EqualPointsLowestPly", {5, 5, 2, 9, 2, 2}, 2, 1, kTop},
                    // Within 1e-9: ply 1's top is taken though ply 2's middle is a little smaller.
                    TieCase{"WithinTolerance", {5, 5, 2 * (1 + 0.5e-9), 9, 2, 7}, 2, 1, kTop},
                    TieCase{"BeyondTolerance", {5, 5, 2 * (1 + 2e-9), 9, 2, 7}, 2, 2, kMiddle},
                    TieCase{"MissingRatiosSkipped", {none, none, 8, none, 3, none}, 3, 2, kMiddle},
                    TieCase{"NoRatioAtAll", {none, none, none}, none, 0, kBottom}),
    [](const auto& row) { return std::string(row.param.name); });


// The criteria as clt/failure_criteria.h states them, evaluated directly on the stress state
// as given: every component's ratio by its own quotient, no scaling. At ordinary magnitudes
// the table's functions (scaled by a power of two, comparing the maximum criteria's
// components by cross products) must give these bits exactly.
namespace direct {

std::optional<double> component(double value, double tension, double compression) {
  if (value > 0) return tension / value;
  if (value < 0) return compression / -value;
  return std::nullopt;
}

StrengthRatio governing(std::optional<double> fibre, std::optional<double> matrix,
                        std::optional<double> shear) {
  StrengthRatio r;
  const auto consider = [&](const std::optional<double>& v, FailureMode mode) {
    if (v && (!r.value || *v < *r.value)) r = {v, mode};
  };
  consider(fibre, kFibre);
  consider(matrix, kMatrix);
  consider(shear, kShear);
  return r;
}

std::optional<double> square_index(double index) {
  if (!(index > 0)) return std::nullopt;
  return 1 / std::sqrt(index);
}

double sq(double x) { return x * x; }

FailureMode interactive(const Vector3d& s, double x, double y, double shear) {
  const double fibre = std::abs(s[0]) / x;
  return fibre >= std::abs(s[1]) / y && fibre >= std::abs(s[2]) / shear ? kFibre : kMatrix;
}

StrengthRatio with_mode(std::optional<double> value, FailureMode mode) {
  return value ? StrengthRatio{value, mode} : StrengthRatio{};
}

StrengthRatios ratios(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  StrengthRatios r;
  r[0] = governing(component(s[0], st.xt, st.xc), component(s[1], st.yt, st.yc),
                   component(std::abs(s[2]), st.s, st.s));
  const double e1 = c.s11 * s[0] + c.s12 * s[1];
  const double e2 = c.s12 * s[0] + c.s22 * s[1];
  const double g12 = c.s66 * s[2];
  r[1] = governing(component(e1, c.e1t, c.e1c), component(e2, c.e2t, c.e2c),
                   component(std::abs(g12), c.g12u, 0));
  const double x = s[0] >= 0 ? st.xt : st.xc;
  const double y = s[1] >= 0 ? st.yt : st.yc;
  const FailureMode mode = interactive(s, x, y, st.s);
  r[2] = with_mode(square_index(sq(s[0] / x) - s[0] * s[1] / (x * x) + sq(s[1] / y) +
                                sq(s[2] / st.s)),
                   mode);
  r[3] = with_mode(quadratic_strength_ratio(c.f11 * s[0] * s[0] + c.f22 * s[1] * s[1] +
                                                c.f66 * s[2] * s[2] + 2 * c.f12 * s[0] * s[1],
                                            c.f1 * s[0] + c.f2 * s[1]),
                   mode);
  r[4] = with_mode(square_index(s[0] >= 0 ? sq(s[0] / st.xt) + sq(s[2] / st.s)
                                          : sq(s[0] / st.xc)),
                   kFibre);
  r[5] = s[1] >= 0
             ? with_mode(square_index(sq(s[1] / st.yt) + sq(s[2] / st.s)), kMatrix)
             : with_mode(quadratic_strength_ratio(sq(s[1] / (2 * st.s)) + sq(s[2] / st.s),
                                                  (sq(st.yc / (2 * st.s)) - 1) * s[1] / st.yc),
                         kMatrix);
  // Puck, in the forms of the header (mode B without its cancellation).
  const StrengthRatio fibre = s[0] > 0   ? StrengthRatio{st.xt / s[0], kFibre}
                              : s[0] < 0 ? StrengthRatio{st.xc / -s[0], kFibre}
                                         : StrengthRatio{};
  double f;
  FailureMode mode_iff;
  if (s[1] >= 0) {
    f = std::sqrt(sq(s[2] / st.s) + sq(c.puck_a * s[1])) + c.puck_p_perp_par_t * s[1] / st.s;
    mode_iff = FailureMode::kA;
  } else if (-s[1] <= c.puck_boundary * std::abs(s[2])) {
    const double ps2 = c.puck_p_perp_par_c * s[1];
    f = s[2] * s[2] / ((std::sqrt(s[2] * s[2] + ps2 * ps2) - ps2) * st.s);
    mode_iff = FailureMode::kB;
  } else {
    f = (sq(s[2] / (2 * (1 + c.puck_p_perp_perp_c) * st.s)) + sq(s[1] / st.yc)) * (st.yc / -s[1]);
    mode_iff = FailureMode::kC;
  }
  const StrengthRatio iff = f > 0 ? StrengthRatio{1 / f, mode_iff} : StrengthRatio{};
  r[6] = !iff.value || (fibre.value && *fibre.value <= *iff.value) ? fibre : iff;
  return r;
}

}  // namespace direct

// Equal values (bit for bit, none alike) and modes, or the first criterion that differs.
std::string first_difference(const StrengthRatios& expected, const StrengthRatios& actual) {
  for (std::size_t c = 0; c < kCriterionCount; ++c) {
    const std::optional<double>& e = expected[c].value;
    const std::optional<double>& a = actual[c].value;
    const bool same_value = e.has_value() == a.has_value() &&
                            (!e || std::bit_cast<std::uint64_t>(*e) == std::bit_cast<std::uint64_t>(*a));
    if (!same_value || expected[c].mode != actual[c].mode) {
      return std::string(kCriteria[c].key) + ": expected " +
             (e ? std::to_string(*e) : std::string("none")) + " " +
             std::string(failure_mode_name(expected[c].mode)) + ", got " +
             (a ? std::to_string(*a) : std::string("none")) + " " +
             std::string(failure_mode_name(actual[c].mode));
    }
  }
  return "";
}

StrengthRatios table_ratios(const Vector3d& s, const CriterionConstants& c) {
  StrengthRatios r;
  for (std::size_t i = 0; i < kCriterionCount; ++i) r[i] = kCriteria[i].ratio(s, c);
  return r;
}

const Lamina kGlass{38600, 8270, 0.26, 4140};
const Strengths kGlassStrengths{1062, 610, 31, 118, 72};

const std::vector<CriterionConstants>& materials() {
  static const std::vector<CriterionConstants> m = {
      kHandConstants, criterion_constants(kKawGraphite, kKawStrengths),
      criterion_constants(kGlass, kGlassStrengths)};
  return m;
}

// Stress states whose magnitudes are 10^lowest to 10^highest, any signs, one component in
// five zero.
std::vector<Vector3d> random_states(int count, double lowest, double highest, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> exponent(lowest, highest);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<Vector3d> states;
  for (int i = 0; i < count; ++i) {
    Vector3d s;
    for (double& v : s) {
      const int k = kind(rng);
      v = k < 2 ? 0.0 : (k % 2 ? 1 : -1) * std::pow(10.0, exponent(rng));
    }
    states.push_back(s);
  }
  return states;
}

// States at which two components of a maximum criterion give the same ratio, or ratios an
// ulp or a few apart: the comparisons by cross products must then defer to the quotients.
std::vector<Vector3d> near_ties(const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  const Matrix3d q = reduced_stiffness(
      Lamina{1 / c.s11, 1 / c.s22, -c.s12 / c.s11, 1 / c.s66});
  std::vector<Vector3d> states;
  for (double r : {1.0, 1.7, 2.0, 3.3, 12.5, 1e3}) {
    for (double d : {0.0, 0x1p-53, -0x1p-53, 0x1p-52, -0x1p-52, 0x1p-50, -0x1p-50, 0x1p-48,
                     -0x1p-48, 1e-12}) {
      // Max stress: fibre against matrix, matrix against shear, fibre against shear, each in
      // tension and compression.
      states.push_back({st.xt / r, st.yt / (r * (1 + d)), 0});
      states.push_back({-st.xc / r, -st.yc / (r * (1 + d)), 0});
      states.push_back({0, st.yt / r, st.s / (r * (1 + d))});
      states.push_back({-st.xc / r, 0, -st.s / (r * (1 + d))});
      states.push_back({st.xt / r, -st.yc / (r * (1 + d)), st.s / (r * (1 - d))});
      // Max strain: the stress of strains at the allowables over r.
      const double e1 = c.e1t / r, e2 = c.e2t / (r * (1 + d));
      states.push_back({q[0][0] * e1 + q[0][1] * e2, q[1][0] * e1 + q[1][1] * e2, 0});
      const double f1 = -c.e1c / r, f2 = -c.e2c / (r * (1 + d));
      states.push_back({q[0][0] * f1 + q[0][1] * f2, q[1][0] * f1 + q[1][1] * f2,
                        c.g12u / (r * (1 - d)) / c.s66});
    }
  }
  return states;
}

TEST(FailureCriteria, OrdinaryMagnitudesGiveTheDirectFormulasBitForBit) {
  for (const CriterionConstants& c : materials()) {
    std::vector<Vector3d> states = random_states(20000, -3, 4, 11);
    const std::vector<Vector3d> ties = near_ties(c);
    states.insert(states.end(), ties.begin(), ties.end());
    for (const Vector3d& s : states) {
      const std::string why = first_difference(direct::ratios(s, c), table_ratios(s, c));
      ASSERT_EQ(why, "") << "state (" << s[0] << ", " << s[1] << ", " << s[2] << ")";
    }
  }
}

TEST(FailureCriteria, TogetherEqualsTheTableBitForBit) {
  for (const CriterionConstants& c : materials()) {
    std::vector<Vector3d> states = random_states(20000, -307, 307, 5);
    const std::vector<Vector3d> ties = near_ties(c);
    states.insert(states.end(), ties.begin(), ties.end());
    states.push_back({0, 0, 0});
    states.push_back({-0.0, 0, -0.0});
    states.push_back({1e-310, -3e-312, 0});  // subnormal: left unscaled
    states.push_back({1.7e308, -1e308, 5e307});
    states.push_back({INFINITY, 1, 0});
    states.push_back({NAN, 1, 2});
    for (const Vector3d& s : states) {
      const std::string why = first_difference(table_ratios(s, c), strength_ratios(s, c));
      ASSERT_EQ(why, "") << "state (" << s[0] << ", " << s[1] << ", " << s[2] << ")";
      StrengthRatios into;
      into.fill({1.0, kFibre});  // overwritten, none included
      strength_ratios(s, c, into);
      ASSERT_EQ(first_difference(table_ratios(s, c), into), "");
    }
  }
}

TEST(FailureCriteria, RatiosAreScaleFree) {
  // R(f sigma) = R(sigma) / f for every criterion and every factor f = 10^k with k from
  // -200 to 200, within rounding (the scaled components are rounded once), with the same
  // mode; the squares of the criteria neither overflow nor underflow on the way.
  for (const CriterionConstants& c : materials()) {
    for (const Vector3d& s : random_states(40, -1, 3, 3)) {
      const StrengthRatios r = strength_ratios(s, c);
      for (int k = -200; k <= 200; ++k) {
        const double f = std::pow(10.0, k);
        const StrengthRatios scaled = strength_ratios({s[0] * f, s[1] * f, s[2] * f}, c);
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          ASSERT_EQ(scaled[j].value.has_value(), r[j].value.has_value())
              << kCriteria[j].key << " k = " << k;
          ASSERT_EQ(scaled[j].mode, r[j].mode) << kCriteria[j].key << " k = " << k;
          if (!r[j].value) continue;
          const double expected = *r[j].value / f;
          ASSERT_NEAR(*scaled[j].value, expected, 1e-13 * expected)
              << kCriteria[j].key << " k = " << k;
        }
      }
    }
  }
}

TEST(FailureCriteria, ExtremeStatesStillReachTheQuadraticCriteria) {
  // Squared directly, these components overflow (1e200) or underflow (1e-200): the index
  // becomes infinite or zero, the ratio 0 or none. Scaled, each is the ratio of the state
  // at ordinary size divided by the factor.
  const CriterionConstants c = criterion_constants(kKawGraphite, kKawStrengths);
  const Vector3d ordinary{120, -15, 30};
  const StrengthRatios r = strength_ratios(ordinary, c);
  for (double f : {1e200, 1e-200, 1e300, 1e-300}) {
    const Vector3d extreme{ordinary[0] * f, ordinary[1] * f, ordinary[2] * f};
    for (const char* key : {"tsai_hill", "tsai_wu", "hashin_fibre", "hashin_matrix"}) {
      const std::size_t j = *criterion_index(key);
      const StrengthRatio e = kCriteria[j].ratio(extreme, c);
      ASSERT_TRUE(e.value) << key << " at " << f;
      EXPECT_NEAR(*e.value, *r[j].value / f, 1e-13 * *r[j].value / f) << key << " at " << f;
    }
  }
}

// Load factors: sigma(lambda) = held + lambda scaled.

// One criterion's load factor and mode for a held and a scaled state, worked by hand with
// the round strengths (Xt 1000, Xc 800, Yt 50, Yc 200, S 50).
struct PathCase {
  const char* name;
  std::string_view key;
  Vector3d held, scaled;
  std::optional<double> factor;
  FailureMode mode;
};

class LoadFactorTable : public testing::TestWithParam<PathCase> {};

TEST_P(LoadFactorTable, FactorAndMode) {
  const PathCase& c = GetParam();
  const std::size_t j = *criterion_index(c.key);
  const StrengthRatio r = kCriteria[j].load_factor(c.held, c.scaled, kHandConstants);
  ASSERT_EQ(r.value.has_value(), c.factor.has_value()) << r.value.value_or(0);
  if (c.factor) {
    EXPECT_NEAR(*r.value, *c.factor, 1e-13 * std::max(1.0, *c.factor));
  }
  EXPECT_EQ(failure_mode_name(r.mode), failure_mode_name(c.mode));
  // All criteria at once agree with the table's entry.
  StrengthRatios all;
  load_factors(c.held, c.scaled, kHandConstants, all);
  EXPECT_EQ(all[j].value, r.value);
  EXPECT_EQ(all[j].mode, r.mode);
}

// load_factors forms what the criteria share once per face; each result must still be the
// table's own function's, bit for bit: on random held and scaled states, with exact zeros,
// rounding residues (1e-14 of the largest component) and held states that fail alone.
TEST(LoadFactors, AllAtOnceAreEachCriterionsOwnBitForBit) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> kind(0, 4);
  for (const CriterionConstants& c : materials()) {
    const Strengths& st = c.strengths;
    const Vector3d scale{st.xt, st.yc, st.s};
    for (int i = 0; i < 2000; ++i) {
      Vector3d held, scaled;
      const double held_size = i % 3 == 0 ? 2.0 : 0.6;  // a third may fail under held alone
      for (int k = 0; k < 3; ++k) {
        held[k] = held_size * unit(rng) * scale[k];
        scaled[k] = unit(rng) * scale[k];
        // Some components exactly zero, some rounding residues of a zero.
        const int h = kind(rng), m = kind(rng);
        if (h == 0) held[k] = 0;
        if (h == 1) held[k] = 1e-14 * scale[k] * unit(rng);
        if (m == 0) scaled[k] = 0;
        if (m == 1) scaled[k] = 1e-14 * scale[k] * unit(rng);
      }
      if (i % 50 == 0) scaled = {};
      StrengthRatios all;
      load_factors(held, scaled, c, all);
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const StrengthRatio own = kCriteria[j].load_factor(held, scaled, c);
        ASSERT_EQ(all[j].value, own.value) << kCriteria[j].key << " case " << i;
        ASSERT_EQ(all[j].mode, own.mode) << kCriteria[j].key << " case " << i;
      }
    }
  }
}

// Hashin fibre on the path (200, 0, 0) + lambda (-100, 0, 10): in tension up to lambda = 2
// the index (0.2 - 0.1 l)^2 + (0.2 l)^2 stays below 1 (it would reach 1 only at 4.8); past
// lambda = 2 sigma_1 is compressive and (100 l - 200)/800 reaches 1 at lambda = 10.
// Tsai-Wu on (0, 30, 0) + lambda (0, 10, 0): F2 = 1/50 - 1/200 = 0.015, F22 = 1e-4;
// 1e-4 (30 + 10 l)^2 + 0.015 (30 + 10 l) = 1 gives 30 + 10 l = 50, l = 2.
// Tsai-Hill on (0, -100, 0) + lambda (0, 10, 4): sigma_2 compressive up to lambda = 10,
// where (0.05 (l - 10))^2 + (0.08 l)^2 = 1 only at 12.4; past the cut, in tension,
// (0.2 (l - 10))^2 + (0.08 l)^2 = 1, 0.0464 l^2 - 0.8 l + 3 = 0, at
// l = (0.8 + sqrt(0.0832)) / 0.0928 = 11.7289 (the whole state at l = 12.4 would say 12.4).
INSTANTIATE_TEST_SUITE_P(
    Hand, LoadFactorTable,
    testing::Values(
        PathCase{"MaxStressHeldTension", "max_stress", {500, 0, 0}, {100, 0, 0}, 5.0, kFibre},
        PathCase{"MaxStressAgainstTheHeld", "max_stress", {500, 0, 0}, {-100, 0, 0}, 13.0, kFibre},
        PathCase{"MaxStressMatrixFirst", "max_stress", {0, 40, 0}, {100, 5, 0}, 2.0, kMatrix},
        PathCase{"MaxStressHeldFails", "max_stress", {0, 60, 0}, {100, 0, 0}, 0.0, kMatrix},
        PathCase{"MaxStressLargestIndexNamesTheMode",
                 "max_stress",
                 {1100, 60, 0},
                 {1, 0, 0},
                 0.0,
                 kMatrix},
        PathCase{"MaxStressHeldAloneNever", "max_stress", {10, 10, 10}, {0, 0, 0}, none, kNoMode},
        PathCase{
            "MaxStressShearAgainstTheHeld", "max_stress", {0, 0, 20}, {0, 0, -10}, 7.0, kShear},
        PathCase{"TsaiWuHeldMatrix", "tsai_wu", {0, 30, 0}, {0, 10, 0}, 2.0, kMatrix},
        PathCase{"TsaiHillPastTheCut",
                 "tsai_hill",
                 {0, -100, 0},
                 {0, 10, 4},
                 (0.8 + std::sqrt(0.0832)) / 0.0928,
                 kMatrix},
        PathCase{
            "HashinFibreChangesBranch", "hashin_fibre", {200, 0, 0}, {-100, 0, 10}, 10.0, kFibre},
        PathCase{"HashinFibreNeverWithoutFibreStress",
                 "hashin_fibre",
                 {100, 0, 0},
                 {0, 10, 0},
                 none,
                 kNoMode},
        // (20 + 10 l)^2 / 50^2 = 1 at l = 3.
        PathCase{"HashinMatrixHeldTension", "hashin_matrix", {0, 20, 0}, {0, 10, 0}, 3.0, kMatrix},
        // Puck: s1 = 500 - 100 l reaches -800 at l = 13; no inter-fibre stress.
        PathCase{"PuckFibreAgainstTheHeld", "puck", {500, 0, 0}, {-100, 0, 0}, 13.0, kFibre},
        // Mode C at (0, -20, 0) (f = 0.1), through s2 = 0 at l = 2 into A, where f = s2/50
        // (0.7 s2/50 + 0.3 s2/50) reaches 1 at s2 = 50, l = 7.
        PathCase{"PuckThroughTransverseZero", "puck", {0, -20, 0}, {0, 10, 0}, 7.0, kA},
        // Into compression through the origin: C (f = |s2|/Yc with t12 = 0) from s2 = 0 at
        // l = 1, s2 = -200 at l = 11.
        PathCase{"PuckThroughTheOriginIntoC", "puck", {0, 20, 0}, {0, -20, 0}, 11.0, kC},
        // Mode C at (0, -60, 0) (f = 0.3) as t12 = 10 l grows: C would reach 1 at
        // t12 = 136.6 sqrt(0.21) = 62.6, but the B/C boundary 60 = 1.1125 t12 comes first
        // (t12 = 53.9); in B, (t12/50)^2 - 2 * 0.25 * 60/50 = 1 at t12^2 = 4000.
        PathCase{"PuckAcrossTheModeBoundary",
                 "puck",
                 {0, -60, 0},
                 {0, 0, 10},
                 std::sqrt(4000.0) / 10,
                 kB},
        // Residues: 1e-14 of sigma_1 beside a held 40 is 0, the tension branch.
        PathCase{"HashinFibreResidueIsTension",
                 "hashin_fibre",
                 {-1e-13, 0, 30},
                 {0, 0, 10},
                 2.0,
                 kFibre}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

using RatioFunction = StrengthRatio (*)(const Vector3d&, const CriterionConstants&);

// Whether the index at `s` reaches 1: the whole-state ratio is at most 1.
bool reaches(RatioFunction ratio, const Vector3d& s, const CriterionConstants& c) {
  const StrengthRatio r = ratio(s, c);
  return r.value && *r.value <= 1;
}

// The smallest lambda >= 0 at which the index of `ratio` reaches 1, by brute force: a scan
// of [0, 200] in steps of 0.005, then bisection of the first step that reaches 1.
std::optional<double> scanned_load_factor(RatioFunction ratio, const Vector3d& held,
                                          const Vector3d& scaled, const CriterionConstants& c) {
  const auto at = [&](double l) {
    return Vector3d{held[0] + l * scaled[0], held[1] + l * scaled[1], held[2] + l * scaled[2]};
  };
  if (reaches(ratio, held, c)) return 0.0;
  double lo = 0;
  for (int i = 1; i <= 40000; ++i) {
    const double hi = 0.005 * i;
    if (!reaches(ratio, at(hi), c)) {
      lo = hi;
      continue;
    }
    double a = lo, b = hi;
    for (int k = 0; k < 200 && b - a > 1e-15 * b; ++k) {
      const double m = (a + b) / 2;
      (reaches(ratio, at(m), c) ? b : a) = m;
    }
    return b;
  }
  return std::nullopt;
}
std::optional<double> scanned_load_factor(std::size_t j, const Vector3d& held,
                                          const Vector3d& scaled, const CriterionConstants& c) {
  return scanned_load_factor(kCriteria[j].ratio, held, scaled, c);
}

TEST(LoadFactors, AgreeWithAScanOfTheWholeStateIndex) {
  // Random held states within the strengths and scaled states that cross zero in every
  // component, so that the branches change along the path. The scan is trusted to a step
  // of 0.005 beyond which it declares none: paths whose factor lies beyond 150 are skipped.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(-1, 1);
  int compared = 0, with_sign_change = 0;
  for (const CriterionConstants& c : materials()) {
    const Strengths& st = c.strengths;
    for (int i = 0; i < 150; ++i) {
      const Vector3d held{0.6 * unit(rng) * st.xc, 0.6 * unit(rng) * st.yt, 0.6 * unit(rng) * st.s};
      const Vector3d scaled{0.1 * unit(rng) * st.xt, 0.1 * unit(rng) * st.yc,
                            0.1 * unit(rng) * st.s};
      with_sign_change += held[0] * scaled[0] < 0 || held[1] * scaled[1] < 0;
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const StrengthRatio r = kCriteria[j].load_factor(held, scaled, c);
        const std::optional<double> expected = scanned_load_factor(j, held, scaled, c);
        if (expected && *expected > 150) continue;
        if (r.value && *r.value > 150 && !expected) continue;
        ASSERT_EQ(r.value.has_value(), expected.has_value())
            << kCriteria[j].key << " path " << i << ": " << r.value.value_or(-1);
        if (!expected) continue;
        EXPECT_NEAR(*r.value, *expected, 1e-9 * std::max(1.0, *expected))
            << kCriteria[j].key << " path " << i;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(with_sign_change, 300);
}

TEST(LoadFactors, WithoutAHeldStateAreTheRatios) {
  for (const CriterionConstants& c : materials()) {
    for (const Vector3d& s : random_states(2000, -3, 4, 23)) {
      StrengthRatios factors;
      load_factors(Vector3d{}, s, c, factors);
      ASSERT_EQ(first_difference(strength_ratios(without_residues(s), c), factors), "")
          << "state (" << s[0] << ", " << s[1] << ", " << s[2] << ")";
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const StrengthRatio one = kCriteria[j].load_factor(Vector3d{}, s, c);
        ASSERT_EQ(one.value, factors[j].value) << kCriteria[j].key;
      }
    }
  }
}

TEST(LoadFactors, ScaleInverselyWithTheScaledState) {
  // R(held, f scaled) = R(held, scaled) / f for f = 10^k, k from -200 to 200, the held
  // state unchanged; the mode stays.
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const CriterionConstants& c : materials()) {
    const Strengths& st = c.strengths;
    for (int i = 0; i < 30; ++i) {
      const Vector3d held{0.5 * unit(rng) * st.xc, 0.5 * unit(rng) * st.yt, 0.5 * unit(rng) * st.s};
      const Vector3d scaled{unit(rng) * st.xt, unit(rng) * st.yc, unit(rng) * st.s};
      StrengthRatios r;
      load_factors(held, scaled, c, r);
      for (int k = -200; k <= 200; k += 7) {
        const double f = std::pow(10.0, k);
        StrengthRatios scaled_r;
        load_factors(held, {scaled[0] * f, scaled[1] * f, scaled[2] * f}, c, scaled_r);
        for (std::size_t j = 0; j < kCriterionCount; ++j) {
          ASSERT_EQ(scaled_r[j].value.has_value(), r[j].value.has_value())
              << kCriteria[j].key << " k = " << k;
          ASSERT_EQ(scaled_r[j].mode, r[j].mode) << kCriteria[j].key << " k = " << k;
          if (!r[j].value) continue;
          const double expected = *r[j].value / f;
          ASSERT_NEAR(*scaled_r[j].value, expected, 1e-11 * expected)
              << kCriteria[j].key << " k = " << k << " path " << i;
        }
      }
    }
  }
}

TEST(LoadFactors, ResiduesAreRemovedRelativeToTheirOwnState) {
  EXPECT_EQ(without_residues({1e-16, -2e-4, 13.3}), (Vector3d{0, -2e-4, 13.3}));
  EXPECT_EQ(without_residues({-1e-300, 1e-313, 0}), (Vector3d{-1e-300, 0, 0}));
  EXPECT_EQ(without_residues({-1e-300, 1e-310, 0}), (Vector3d{-1e-300, 1e-310, 0}));
  EXPECT_EQ(without_residues({0, 0, 0}), (Vector3d{0, 0, 0}));
  // The held state's residue is judged against the held state, not against the scaled one.
  const StrengthRatio r = max_stress_load_factor({-1e-6, 0, 0}, {0, 0, 1}, kHandConstants);
  EXPECT_DOUBLE_EQ(*r.value, 50.0);
}

TEST(LoadFactors, TsaiWuTakesTheMaterialsInteraction) {
  // Equal biaxial tension s1 = s2 = s with F1 = 1/1000 - 1/800, F2 = 0.015, F11 = 1/800000,
  // F22 = 1e-4: (F11 + F22 + 2 F12) s^2 + (F1 + F2) s = 1 with F12 = f sqrt(F11 F22).
  for (double f : {-0.5, 0.0, 0.7}) {
    const CriterionConstants c = criterion_constants(kHand, kHandStrengths, {f});
    const double f11 = 1.0 / 800000, f22 = 1e-4;
    const double a = f11 + f22 + 2 * f * std::sqrt(f11 * f22);
    const double b = (1.0 / 1000 - 1.0 / 800) + (1.0 / 50 - 1.0 / 200);
    const double expected = (-b + std::sqrt(b * b + 4 * a)) / (2 * a);
    const StrengthRatio r = tsai_wu_ratio({1, 1, 0}, c);
    ASSERT_TRUE(r.value);
    EXPECT_NEAR(*r.value, expected, 1e-13 * expected) << f;
  }
}

// Puck's constants by the published formulas: R⊥⊥A = S/(2 p) (sqrt(1 + 2 p Yc/S) - 1)
// (its limit Yc/2 for p = 0) and t21c = S sqrt(1 + 2 p R⊥⊥A/S).
struct PuckPoints {
  double r_a, tau21c;
};
PuckPoints published_points(const Strengths& st, double pc) {
  const double r_a =
      pc == 0 ? st.yc / 2 : st.s / (2 * pc) * (std::sqrt(1 + 2 * pc * st.yc / st.s) - 1);
  return {r_a, st.s * std::sqrt(1 + 2 * pc * r_a / st.s)};
}

// The materials of the tests with Puck's parameters of glass (the defaults), of carbon, and
// without inclination.
std::vector<CriterionConstants> puck_materials() {
  std::vector<CriterionConstants> out;
  for (const CriterionParameters& p :
       {CriterionParameters{}, CriterionParameters{-0.5, 0.35, 0.30}, CriterionParameters{-0.5, 0, 0}}) {
    out.push_back(criterion_constants(kHand, kHandStrengths, p));
    out.push_back(criterion_constants(kKawGraphite, kKawStrengths, p));
    out.push_back(criterion_constants(kGlass, kGlassStrengths, p));
  }
  return out;
}

TEST(Puck, EnvelopePassesThroughItsFourPoints) {
  // A unidirectional ply's (s2, t12) envelope: (Yt, 0) in A, (0, S) in A, (-R⊥⊥A, t21c) on
  // the B/C boundary (B's) and (-Yc, 0) in C. Just inside C beside the boundary point the
  // exposure is still 1: f is continuous there.
  for (const CriterionConstants& c : puck_materials()) {
    const Strengths& st = c.strengths;
    const PuckPoints p = published_points(st, c.puck_p_perp_par_c);
    struct Point {
      Vector3d stress;
      FailureMode mode;
    };
    // kNoMode: on the boundary, either mode within rounding.
    for (const Point& point :
         {Point{{0, st.yt, 0}, kA}, Point{{0, 0, st.s}, kA}, Point{{0, 0, -st.s}, kA},
          Point{{0, -p.r_a, p.tau21c}, kNoMode}, Point{{0, -p.r_a, -p.tau21c}, kNoMode},
          Point{{0, -p.r_a * (1 - 1e-9), p.tau21c}, kB},
          Point{{0, -p.r_a * (1 + 1e-9), -p.tau21c}, kC}, Point{{0, -st.yc, 0}, kC}}) {
      const StrengthRatio r = puck_inter_fibre_ratio(point.stress, c);
      ASSERT_TRUE(r.value);
      EXPECT_NEAR(*r.value, 1, point.mode == kNoMode ? 1e-12 : 1e-9)
          << "s2 = " << point.stress[1] << ", t12 = " << point.stress[2]
          << ", p = " << c.puck_p_perp_par_c;
      if (point.mode != kNoMode) {
        EXPECT_EQ(failure_mode_name(r.mode), failure_mode_name(point.mode))
            << "s2 = " << point.stress[1] << ", t12 = " << point.stress[2];
      }
      // The fibre is not loaded: the criterion is the inter-fibre part.
      EXPECT_FALSE(puck_fibre_ratio(point.stress, c).value);
      EXPECT_EQ(puck_ratio(point.stress, c).value, r.value);
    }
  }
}

TEST(Puck, InclinationsAreTheEnvelopesSlopesAtZeroTransverseStress) {
  // p⊥∥+ and p⊥∥- are by definition the slopes -dt12/ds2 of the envelope at (0, S) on the
  // tension and the compression side: f(d, S) = 1 + p⊥∥+ d/S and f(-d, S) = 1 - p⊥∥- d/S
  // to first order in d.
  for (const CriterionConstants& c : puck_materials()) {
    const double s = c.strengths.s, d = 1e-7 * s;
    const double tension = (1 / *puck_inter_fibre_ratio({0, d, s}, c).value - 1) * s / d;
    const double compression = (1 - 1 / *puck_inter_fibre_ratio({0, -d, s}, c).value) * s / d;
    EXPECT_NEAR(tension, c.puck_p_perp_par_t, 1e-6);
    EXPECT_NEAR(compression, c.puck_p_perp_par_c, 1e-6);
  }
}

TEST(Puck, FractureAngle) {
  // Pure transverse compression: cos^2 theta = 1/(2 (1 + p⊥⊥-)); with the hand strengths
  // 2 (1 + p⊥⊥-) = 1 + sqrt(3), theta = 52.77 degrees. On the B/C boundary theta = 0;
  // the angle is that of the ray, whatever the magnitude.
  const double degrees = 180 / std::numbers::pi;
  const double pure = std::acos(std::sqrt(1 / (1 + std::sqrt(3.0)))) * degrees;
  EXPECT_NEAR(puck_fracture_angle({0, -200, 0}, kHandConstants), pure, 1e-12 * pure);
  EXPECT_NEAR(puck_fracture_angle({300, -2e-3, 0}, kHandConstants), pure, 1e-12 * pure);
  const PuckPoints p = published_points(kHandStrengths, 0.25);
  EXPECT_NEAR(puck_fracture_angle({0, -p.r_a, p.tau21c}, kHandConstants), 0, 1e-5);
  // (0, -100, 40): (R⊥⊥A/S)^2 (t12/s2)^2 = (1.4641 * 0.4)^2, over 1 + sqrt(3).
  const double r = 100 * (std::sqrt(3.0) - 1) / 50 * 0.4;
  const double inclined = std::acos(std::sqrt((r * r + 1) / (1 + std::sqrt(3.0)))) * degrees;
  EXPECT_NEAR(puck_fracture_angle({0, -100, 40}, kHandConstants), inclined, 1e-12 * inclined);
  EXPECT_NEAR(puck_fracture_angle({0, -100, -40}, kHandConstants), inclined, 1e-12 * inclined);
  // Not in compression: no inclined plane.
  EXPECT_EQ(puck_fracture_angle({0, 10, 40}, kHandConstants), 0);
}

TEST(Puck, LoadFactorsAcrossTheModeBoundariesAgreeWithBisection) {
  // Held states in each mode, scaled states that carry s2 through 0 and t12 through the B/C
  // boundary; each part and the whole criterion against a bisection of its whole-state
  // exposure along the path (a relative 1e-9: the scan's own limit).
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> unit(-1, 1);
  int compared = 0, across_zero = 0, across_boundary = 0;
  struct Side {
    RatioFunction ratio;
    StrengthRatio (*load_factor)(const Vector3d&, const Vector3d&, const CriterionConstants&);
  };
  const Side sides[] = {{puck_fibre_ratio, puck_fibre_load_factor},
                        {puck_inter_fibre_ratio, puck_inter_fibre_load_factor},
                        {puck_ratio, puck_load_factor}};
  for (const CriterionConstants& c : puck_materials()) {
    const Strengths& st = c.strengths;
    for (int i = 0; i < 120; ++i) {
      const Vector3d held{0.5 * unit(rng) * st.xc, 0.8 * unit(rng) * st.yc,
                          0.4 * unit(rng) * st.s};
      const Vector3d scaled{0.05 * unit(rng) * st.xt, 0.05 * unit(rng) * st.yc,
                            0.1 * unit(rng) * st.s};
      for (const Side& part : sides) {
        const StrengthRatio r = part.load_factor(held, scaled, c);
        const std::optional<double> expected = scanned_load_factor(part.ratio, held, scaled, c);
        if (expected && *expected > 150) continue;
        if (r.value && *r.value > 150 && !expected) continue;
        ASSERT_EQ(r.value.has_value(), expected.has_value()) << "path " << i;
        if (!expected) continue;
        EXPECT_NEAR(*r.value, *expected, 1e-9 * std::max(1.0, *expected)) << "path " << i;
        // The mode is the whole state's at the failure point.
        const double l = *r.value;
        const Vector3d at{held[0] + l * scaled[0], held[1] + l * scaled[1],
                          held[2] + l * scaled[2]};
        if (l > 0) {
          EXPECT_EQ(part.ratio(at, c).mode, r.mode) << "path " << i;
        }
        ++compared;
        if (part.ratio != puck_inter_fibre_ratio) continue;
        const Vector3d start = held;
        across_zero += (start[1] < 0) != (at[1] < 0);
        across_boundary += start[1] < 0 && at[1] < 0 &&
                           (puck_inter_fibre_ratio(start, c).mode == kC) !=
                               (puck_inter_fibre_ratio(at, c).mode == kC);
      }
    }
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(across_zero, 50);
  EXPECT_GT(across_boundary, 50);
}

TEST(Puck, LoadFactorsScaleInverselyAndHoldTheModeOfTheHeldState) {
  // R(held, f scaled) = R(held, scaled)/f for each part; a held state beyond the envelope
  // gives 0 in its own mode.
  const Vector3d held{100, -90, 20}, scaled{3, 7, -11};
  for (const CriterionConstants& c : puck_materials()) {
    const StrengthRatio r = puck_inter_fibre_load_factor(held, scaled, c);
    ASSERT_TRUE(r.value);
    for (int k = -200; k <= 200; k += 13) {
      const double f = std::pow(10.0, k);
      const StrengthRatio s =
          puck_inter_fibre_load_factor(held, {scaled[0] * f, scaled[1] * f, scaled[2] * f}, c);
      ASSERT_TRUE(s.value) << k;
      EXPECT_NEAR(*s.value, *r.value / f, 1e-12 * *r.value / f) << k;
      EXPECT_EQ(s.mode, r.mode);
    }
  }
  const StrengthRatio beyond = puck_load_factor({0, -250, 0}, {1, 0, 0}, kHandConstants);
  EXPECT_EQ(beyond.value, 0.0);
  EXPECT_EQ(beyond.mode, kC);
}

}  // namespace
TEST(LoadFactors, ShortOfEveryCriterionOnlyWhenNoneIsReached) {
  // The quick test that spares a held state's whole-state ratios must never pass a state
  // that some criterion reaches: a state scaled to within 1e-9 of each criterion's (each
  // part's) own ratio fails it, and so does one just beyond; at half the smallest ratio the
  // test should pass most states (else it spares nothing).
  const RatioFunction parts[] = {max_stress_ratio,   max_strain_ratio,   tsai_hill_ratio,
                                 tsai_wu_ratio,      hashin_fibre_ratio, hashin_matrix_ratio,
                                 puck_fibre_ratio,   puck_inter_fibre_ratio};
  const auto times = [](const Vector3d& s, double f) {
    return Vector3d{s[0] * f, s[1] * f, s[2] * f};
  };
  int halves = 0, passed = 0;
  for (const CriterionConstants& c : puck_materials()) {
    for (const Vector3d& s : random_states(3000, -1, 3, 41)) {
      std::optional<double> least;
      for (RatioFunction ratio : parts) {
        const StrengthRatio r = ratio(s, c);
        if (!r.value) continue;
        if (!least || *r.value < *least) least = r.value;
        for (double f : {1 - 1e-9, 1 + 1e-9}) {
          ASSERT_FALSE(short_of_every_criterion(times(s, *r.value * f), c))
              << "(" << s[0] << ", " << s[1] << ", " << s[2] << ") times " << *r.value * f;
        }
      }
      if (!least) continue;
      const Vector3d half = times(s, *least / 2);
      ++halves;
      if (!short_of_every_criterion(half, c)) continue;
      ++passed;
      for (const Criterion& criterion : kCriteria) {
        const StrengthRatio r = criterion.ratio(half, c);
        ASSERT_TRUE(!r.value || *r.value > 1) << criterion.key;
      }
    }
  }
  EXPECT_GT(passed, halves / 2) << passed << " of " << halves;
  // Not finite: never short.
  const CriterionConstants& c = materials()[1];
  EXPECT_FALSE(short_of_every_criterion({std::nan(""), 0, 0}, c));
  EXPECT_FALSE(short_of_every_criterion({0, std::numeric_limits<double>::infinity(), 0}, c));
  EXPECT_FALSE(short_of_every_criterion({0, 0, 1e300}, c));
  EXPECT_TRUE(short_of_every_criterion({0, 0, 0}, c));
}

}  // namespace clt
