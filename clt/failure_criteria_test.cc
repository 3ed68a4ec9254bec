#include "clt/failure_criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace clt {
namespace {

constexpr const char* kCriterionNames[kCriterionCount] = {
    "max stress", "max strain", "Tsai-Hill", "Tsai-Wu", "Hashin fibre", "Hashin matrix"};

// Each expected ratio within `relative`, a missing one as missing; names the criterion.
void expect_ratios(const StrengthRatios& actual, const StrengthRatios& expected, double relative) {
  for (int c = 0; c < kCriterionCount; ++c) {
    if (!expected[c]) {
      EXPECT_FALSE(actual[c]) << kCriterionNames[c] << " = " << actual[c].value_or(0);
    } else if (!actual[c]) {
      ADD_FAILURE() << kCriterionNames[c] << " has no ratio, expected " << *expected[c];
    } else {
      EXPECT_NEAR(*actual[c], *expected[c], relative * *expected[c]) << kCriterionNames[c];
    }
  }
}

// Round strengths for hand calculation: every single-component state below fails at R = 2
// by each criterion that it reaches, through a different branch of each.
const Lamina kHand{100000, 10000, 0.25, 5000};
const Strengths kHandStrengths{1000, 800, 50, 200, 50};

struct HandCase {
  const char* name;
  Vector3d stress;  // sigma_1, sigma_2, tau_12
  StrengthRatios expected;
};

class HandCalculated : public testing::TestWithParam<HandCase> {};

TEST_P(HandCalculated, Ratios) {
  expect_ratios(strength_ratios(GetParam().stress, kHand, kHandStrengths), GetParam().expected,
                1e-14);
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    FailureCriteria, HandCalculated,
    testing::Values(
        HandCase{"Unstressed", {0, 0, 0}, {none, none, none, none, none, none}},
        // Tsai-Wu: a = 0.3125, b = -0.125, R = (sqrt(1.265625) + 0.125) / 0.625.
        HandCase{"FibreTension", {500, 0, 0}, {2, 2, 2, 2, 2, none}},
        // Tsai-Wu: a = 0.2, b = 0.1, R = 2 / (0.1 + sqrt(0.81)).
        HandCase{"FibreCompression", {-400, 0, 0}, {2, 2, 2, 2, 2, none}},
        // Tsai-Wu: a = 0.0625, b = 0.375, R = 2 / (0.375 + sqrt(0.390625)).
        HandCase{"TransverseTension", {0, 25, 0}, {2, 2, 2, 2, none, 2}},
        // Tsai-Wu: a = 1, b = -1.5; Hashin matrix: a = 1, b = 3 (-100) / 200 = -1.5.
        HandCase{"TransverseCompression", {0, -100, 0}, {2, 2, 2, 2, none, 2}},
        HandCase{"NegativeShear", {0, 0, -25}, {2, 2, 2, 2, 2, 2}},
        // Max strain: eps_1 = 500/E1 - nu12 25/E1 = 0.0049375 against Xt/E1 = 0.01.
        // Tsai-Hill: 0.25 - 500 * 25 / 1000^2 + 0.25 = 0.4875. Tsai-Wu: F12 = -0.5e-5 sqrt(1.25),
        // a = 0.3125 + 0.0625 - 0.125 sqrt(1.25), b = -0.125 + 0.375.
        HandCase{"FibreAndTransverseTension",
                 {500, 25, 0},
                 {2, 0.01 / 0.0049375, 1 / std::sqrt(0.4875),
                  2 / (0.25 + std::sqrt(0.0625 + 4 * (0.375 - 0.125 * std::sqrt(1.25)))), 2, 2}},
        // Tsai-Hill and Hashin fibre: 0.25 + 0.25; Hashin matrix 0 + 0.25. Tsai-Wu:
        // a = 0.3125 + 0.25, b = -0.125.
        HandCase{"FibreTensionAndShear",
                 {500, 0, 25},
                 {2, 2, 1 / std::sqrt(0.5), (std::sqrt(0.015625 + 2.25) + 0.125) / 1.125,
                  1 / std::sqrt(0.5), 2}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FailureCriteria, RatiosScaleInverselyWithTheStress) {
  // R is the factor on the whole stress state, so R(k sigma) = R(sigma) / k for k > 0,
  // for the linear, quadratic and mixed criteria alike.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> stress(-300, 300);
  for (int i = 0; i < 200; ++i) {
    const Vector3d s{stress(rng), stress(rng) / 5, stress(rng) / 5};
    const double k = 3.5;
    const StrengthRatios r = strength_ratios(s, kHand, kHandStrengths);
    const StrengthRatios scaled =
        strength_ratios({k * s[0], k * s[1], k * s[2]}, kHand, kHandStrengths);
    for (int c = 0; c < kCriterionCount; ++c) {
      ASSERT_TRUE(r[c] && scaled[c]) << kCriterionNames[c];
      EXPECT_NEAR(*scaled[c] * k, *r[c], 1e-12 * *r[c]) << kCriterionNames[c] << " state " << i;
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
  expect_ratios(strength_ratios(local, kKawGraphite, kKawStrengths),
                {16.33, 16.33, 16.06, 22.39, 16.32, 18.83}, 0.0004);
}

TEST(FailureCriteria, KawCrossPlyFirstPlyFailure) {
  // Case F2 of the validation cases: [0/90]s of Kaw's graphite/epoxy, 0.125 mm plies, under
  // Nx = 100 N/mm. The 90-degree plies (2 and 3) fail first, in transverse tension; ply 2's
  // bottom comes first among the equal points. Hashin's fibre mode is reached in the
  // 0-degree plies.
  std::vector<Layer> layers;
  for (double angle : {0, 90, 90, 0}) layers.push_back({kKawGraphite, angle, 0.125});
  const LaminateStiffness s = laminate_stiffness(layers);
  const LoadResponse r = laminate_response(s, LoadCase{{100, 0, 0, 0, 0, 0}});
  EXPECT_NEAR(r.layers[0].faces[kMiddle].stress_12[0], 378.63, 0.005);
  EXPECT_NEAR(r.layers[0].faces[kMiddle].stress_12[1], 5.386, 0.0005);
  EXPECT_NEAR(r.layers[1].faces[kMiddle].stress_12[0], -5.386, 0.0005);
  EXPECT_NEAR(r.layers[1].faces[kMiddle].stress_12[1], 21.374, 0.0005);

  std::vector<StrengthRatios> ratios;
  for (const LayerResponse& ply : r.layers) {
    for (const FaceResponse& face : ply.faces) {
      ratios.push_back(strength_ratios(face.stress_12, kKawGraphite, kKawStrengths));
    }
  }
  struct Expected {
    Criterion criterion;
    double ratio;
    int ply;
  };
  for (const Expected& e :
       {Expected{kMaxStress, 1.8714, 2}, Expected{kMaxStrain, 1.8639, 2},
        Expected{kTsaiHill, 1.8712, 2}, Expected{kTsaiWu, 1.8670, 2},
        Expected{kHashinMatrix, 1.8714, 2}, Expected{kHashinFibre, 3.9617, 1}}) {
    const FirstPlyFailure f = first_ply_failure(ratios, e.criterion);
    ASSERT_TRUE(f.ratio) << kCriterionNames[e.criterion];
    EXPECT_NEAR(*f.ratio, e.ratio, 0.00006) << kCriterionNames[e.criterion];
    EXPECT_EQ(f.ply, e.ply) << kCriterionNames[e.criterion];
    EXPECT_EQ(f.face, kBottom) << kCriterionNames[e.criterion];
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
  std::vector<StrengthRatios> points;
  for (const auto& r : GetParam().ratios) {
    StrengthRatios p;
    p[kTsaiWu] = r;
    points.push_back(p);
  }
  const FirstPlyFailure f = first_ply_failure(points, kTsaiWu);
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
