#include "clt/failure_criteria.h"

#include "clt/analysis.h"
#include "clt/layup_code.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace clt
