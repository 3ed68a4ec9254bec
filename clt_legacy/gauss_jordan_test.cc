/*
 * Checks the solver on small systems with known answers, then against itself. The tests build
 * column-major arrays, hand them to gauss_jordan, which works in place, and inspect the array,
 * status, determinant and pivot record left behind. Hand-worked cases fix how the sign and size of
 * m steer the work and how singular, invalid, overflowing and underflowing input ends. The last
 * test compares the fixed-size and general loops bit by bit, so a change to the arithmetic of one
 * has to be made in the other.
 */
#include "clt_legacy/gauss_jordan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace clt_legacy {
namespace {

// A column-major n x w array from its rows.
std::vector<Real> from_rows(std::initializer_list<std::initializer_list<Real>> rows) {
  // The first row sets the width, so there must be at least one row and each must have that
  // length; n also serves as the leading dimension.
  const int n = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.begin()->size());
  std::vector<Real> a(static_cast<std::size_t>(n * w));
  int i = 1;
  for (const auto& row : rows) {
    int j = 1;
    for (Real v : row) at(a.data(), n, i, j++) = v;
    ++i;
  }
  return a;
}

struct InverseCase {
  const char* name;
  std::vector<Real> matrix;  // column-major, order n
  int n;
  std::vector<Real> inverse;
  Real det;
  std::vector<int> pivots;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the object's bytes.
void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }
class GaussJordanInverseTest : public testing::TestWithParam<InverseCase> {};

TEST_P(GaussJordanInverseTest, InvertsInPlace) {
  InverseCase c = GetParam();
  int status = 0;
  int pivots[6] = {};
  Real det = 0;
  gauss_jordan(status, c.n, c.n, c.matrix.data(), c.n, pivots, det);
  EXPECT_EQ(status, kSolved);
  EXPECT_FLOAT_EQ(det, c.det);
  for (std::size_t i = 0; i < c.inverse.size(); ++i) {
    EXPECT_NEAR(c.matrix[i], c.inverse[i], 1e-6f) << "stored value " << i;
  }
  for (int k = 0; k < c.n; ++k) EXPECT_EQ(pivots[k], c.pivots[static_cast<std::size_t>(k)]);
}

// Order 3 goes through the fixed-size form, orders 1 and 2 through the general routine.
// NoInterchange has pivots 2 and 3 - 1 * 0.5 = 2.5, hence det 5. ThreeByThreeWithInterchanges has
// pivots 1, 2, 4 and one sign change, hence -8; swapping columns 1 and 2 back at the end turns
// diag(1, 0.5, 0.25) into the expected inverse.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaussJordanInverseTest,
    testing::Values(InverseCase{"OrderOne", {4}, 1, {0.25f}, 4, {1}},
                    InverseCase{"NoInterchange",
                                from_rows({{2, 1}, {1, 3}}),
                                2,
                                from_rows({{0.6f, -0.2f}, {-0.2f, 0.4f}}),
                                5,
                                {1, 2}},
                    InverseCase{"OneInterchange",
                                from_rows({{0, 1}, {1, 0}}),
                                2,
                                from_rows({{0, 1}, {1, 0}}),
                                -1,
                                {2, 2}},
                    // |1| and |-1| tie in column 1: the uppermost row stays the pivot row.
                    InverseCase{"TieKeepsUppermostRow",
                                from_rows({{1, 0}, {-1, 1}}),
                                2,
                                from_rows({{1, 0}, {1, 1}}),
                                1,
                                {1, 2}},
                    InverseCase{"ThreeByThreeWithInterchanges",
                                from_rows({{0, 2, 0}, {1, 0, 0}, {0, 0, 4}}),
                                3,
                                from_rows({{0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.25f}}),
                                -8,
                                {2, 2, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

// Step 1 swaps the rows and divides by 2, giving (0.5, 2); row 2 becomes (0 - 0.5, 2 - 2) = (-0.5,
// 0). Column 2 then has no non-zero candidate, so the routine returns before the column
// interchanges are undone.
TEST(GaussJordan, SingularStopsAtTheZeroPivotColumn) {
  std::vector<Real> a = from_rows({{1, 2}, {2, 4}});
  int status = 0, pivots[2];
  Real det = 7;
  gauss_jordan(status, 2, 2, a.data(), 2, pivots, det);
  EXPECT_EQ(status, kSingular);
  EXPECT_EQ(det, 0);
  EXPECT_EQ(a, from_rows({{0.5f, 2}, {-0.5f, 0}}));
}

TEST(GaussJordan, PositiveAndNegativeCountsGiveTheSameSolution) {
  const auto system = from_rows({{4, 1, 2, 8}, {1, 5, 1, -7}, {2, 1, 6, 8}});
  std::vector<Real> inverted = system, solved = system;
  int status = 0, pivots[3];
  Real det_inverted = 0, det_solved = 0;
  // m = 4 means one right-hand side, in column 4. 3 x 4 is not a fixed shape, so both calls run
  // the general routine.
  gauss_jordan(status, 3, 4, inverted.data(), 3, pivots, det_inverted);
  ASSERT_EQ(status, kSolved);
  gauss_jordan(status, 3, -4, solved.data(), 3, pivots, det_solved);
  ASSERT_EQ(status, kSolved);
  EXPECT_FLOAT_EQ(det_inverted, det_solved);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(at(inverted.data(), 3, i, 4), at(solved.data(), 3, i, 4));
    // Exact comparison holds: a pivot is set to 1 and the rest of its column to 0, and later steps
    // work to the right of it.
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(at(solved.data(), 3, i, j), i == j ? 1.0f : 0.0f);
  }
  // 4x + y + 2z = 8, x + 5y + z = -7, 2x + y + 6z = 8 is solved by (2, -2, 1); det by
  // cofactors: 4(30 - 1) - (6 - 2) + 2(1 - 10) = 94.
  EXPECT_NEAR(at(inverted.data(), 3, 1, 4), 2.0f, 1e-5f);
  EXPECT_NEAR(at(inverted.data(), 3, 2, 4), -2.0f, 1e-5f);
  EXPECT_NEAR(at(inverted.data(), 3, 3, 4), 1.0f, 1e-5f);
  EXPECT_NEAR(det_inverted, 94.0f, 1e-4f);
  // Columns 1-3 hold the inverse: A times it is the identity.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      double sum = 0;
      for (int k = 1; k <= 3; ++k)
        sum += double(at(system.data(), 3, i, k)) * at(inverted.data(), 3, k, j);
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6) << "(" << i << ", " << j << ")";
    }
  }
}

TEST(GaussJordan, DeterminantOnlyLeavesUnitUpperTriangle) {
  const auto original = from_rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  std::vector<Real> reduced = original, inverted = original;
  int status = 0, pivots[3] = {-1, -1, -1};
  Real det_reduced = 0, det_inverted = 0;
  gauss_jordan(status, 3, -3, reduced.data(), 3, pivots, det_reduced);
  EXPECT_EQ(status, kSolved);
  EXPECT_EQ(pivots[0], -1) << "a negative count leaves the pivot record alone";
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(at(reduced.data(), 3, i, i), 1.0f);
    for (int j = 1; j < i; ++j) EXPECT_EQ(at(reduced.data(), 3, i, j), 0.0f);
  }
  // This call takes the 3 x 3 form while the one above took the general routine, so equal
  // determinants also tie the two together.
  gauss_jordan(status, 3, 3, inverted.data(), 3, pivots, det_inverted);
  EXPECT_FLOAT_EQ(det_reduced, det_inverted);
  EXPECT_NEAR(det_reduced, -3.0f, 1e-5f);  // by cofactors: 1(50-48) - 2(40-42) + 3(32-35)
}

TEST(GaussJordan, InvalidCallsTouchNothing) {
  const auto original = from_rows({{2, 1}, {1, 3}});
  // Two calls have n <= 0, one n > lda and one m = 0. The order 3 call with lda = 2 misses the
  // fixed shapes because they need n == lda.
  struct Call {
    int n, m, lda;
  } calls[] = {{0, 2, 2}, {-1, 2, 2}, {3, 3, 2}, {2, 0, 2}};
  for (const Call& c : calls) {
    std::vector<Real> a = original;
    int status = 0, pivots[3] = {9, 9, 9};
    Real det = 42;
    gauss_jordan(status, c.n, c.m, a.data(), c.lda, pivots, det);
    EXPECT_EQ(status, kInvalidCall) << c.n << " " << c.m << " " << c.lda;
    EXPECT_EQ(a, original);
    EXPECT_EQ(det, 42);
    EXPECT_EQ(pivots[0], 9);
  }
}

TEST(GaussJordan, DeterminantOverflowChangesNeitherInverseNorSolution) {
  // Pivots 1e20, 1e20, 1e-20: the running product passes 3.4e38 after step 2.
  std::vector<Real> a =
      from_rows({{1e20f, 0, 0, 1e20f}, {0, 1e20f, 0, 2e20f}, {0, 0, 1e-20f, 3e-20f}});
  int status = 0, pivots[3];
  Real det = 0;
  // The right-hand sides divide to 1, 2 and 3; only det multiplies the pivots together, so its
  // infinity stays out of the array.
  gauss_jordan(status, 3, 4, a.data(), 3, pivots, det);
  EXPECT_EQ(status, kSolved);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 1, 1), 1e-20f);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 2, 2), 1e-20f);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 3, 3), 1e20f);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 1, 4), 1.0f);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 2, 4), 2.0f);
  EXPECT_FLOAT_EQ(at(a.data(), 3, 3, 4), 3.0f);
}

// The matrix is invertible, but the running determinant goes to 1e-30 and then 1e-60, which rounds
// to 0 in single precision and stops step 2.
TEST(GaussJordan, DeterminantUnderflowReportsSingular) {
  std::vector<Real> a = from_rows({{1e-30f, 0}, {0, 1e-30f}});
  int status = 0, pivots[2];
  Real det = 1;
  gauss_jordan(status, 2, 2, a.data(), 2, pivots, det);
  EXPECT_EQ(status, kSingular);
  EXPECT_EQ(det, 0);
}

// The laminate's shapes go through fixed-size forms; they must give the general routine's
// floats bit for bit: arrays, pivot records, determinants and statuses, also for ties of
// pivot candidates, zero multipliers, singular arrays and a determinant that underflows.
TEST(GaussJordan, FixedSizeFormsEqualTheGeneralRoutine) {
  struct Shape {
    int n, m;
  } shapes[] = {{3, 3}, {6, 6}, {6, 7}};
  // The fixed seed repeats the same arrays with the same standard library, so the trial number in
  // a failure message can be found again.
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<float> value(-1000, 1000);
  int singular = 0;
  for (const Shape& shape : shapes) {
    for (int trial = 0; trial < 3000; ++trial) {
      std::vector<Real> a(static_cast<std::size_t>(shape.n * shape.m));
      for (Real& x : a) {
        // Three in ten entries are 0, three in ten are integers from -5 to 4, and the rest spread
        // over -1000 to 1000.
        const int k = kind(random);
        // Small integers make ties and exact zeros (and singular arrays) common.
        x = k < 3 ? 0.0f : k < 6 ? float(kind(random) - 5) : value(random);
      }
      // A determinant of order 6 shrinks by a factor of 1e-72 here, far below the smallest
      // single-precision value, about 1.4e-45.
      if (trial % 100 == 0) {
        for (Real& x : a) x *= 1e-12f;  // the running determinant underflows
      }
      std::vector<Real> fixed = a, general = a;
      int status_fixed = 0, status_general = 0;
      // Zeroed, so that entries after a singular stop compare equal in both records.
      int pivots_fixed[6] = {}, pivots_general[6] = {};
      Real det_fixed = 0, det_general = 0;
      gauss_jordan(status_fixed, shape.n, shape.m, fixed.data(), shape.n, pivots_fixed, det_fixed);
      gauss_jordan_general(status_general, shape.n, shape.m, general.data(), shape.n,
                           pivots_general, det_general);
      ASSERT_EQ(status_fixed, status_general) << shape.n << "x" << shape.m << " #" << trial;
      if (status_general == kSingular) ++singular;
      // memcmp also tells 0 from -0 and accepts identical nan bits, which == would not.
      ASSERT_EQ(std::memcmp(fixed.data(), general.data(), fixed.size() * sizeof(Real)), 0)
          << shape.n << "x" << shape.m << " #" << trial;
      ASSERT_EQ(std::memcmp(&det_fixed, &det_general, sizeof(Real)), 0);
      ASSERT_EQ(std::memcmp(pivots_fixed, pivots_general, sizeof pivots_fixed), 0);
    }
  }
  EXPECT_GT(singular, 100) << "the cases should reach the singular stops too";
}

}  // namespace
}  // namespace clt_legacy
