/*
 * Checks the inverse, and the two steps beneath it, on matrices small enough to follow by hand.
 * invert_matrix is tried on exact cases, on a block inside a larger array, on a general matrix
 * multiplied back and on a zero row. lu_decompose and lu_back_substitute are also called directly,
 * to fix the tie rule, the tiny pivot and the skipping of leading zeros. Expected factors hold L
 * and U in one array, with the unit diagonal of L left out.
 */
#include "clt_legacy/invert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace clt_legacy {
namespace {

// Column-major storage of a matrix written row by row.
std::vector<Real> from_rows(int n, std::initializer_list<Real> rows) {
  std::vector<Real> a(static_cast<std::size_t>(n) * n);
  int k = 0;
  for (Real v : rows) {
    // k / n is the row and k % n the column, counted from 0, while at() counts from 1. The list
    // must not hold more than n * n values.
    at(a.data(), n, k / n + 1, k % n + 1) = v;
    ++k;
  }
  return a;
}

std::vector<Real> identity(int n) {
  std::vector<Real> a(static_cast<std::size_t>(n) * n, 0);
  for (int i = 1; i <= n; ++i) at(a.data(), n, i, i) = 1;
  return a;
}

struct InverseCase {
  const char* name;
  int n;
  std::vector<Real> a;         // column-major
  std::vector<Real> expected;  // column-major
};
void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }

class InvertMatrixTest : public testing::TestWithParam<InverseCase> {};

// Exact inverses: every value on the way is a power of two or an exact quotient.
TEST_P(InvertMatrixTest, InvertsExactlyAndLeavesInputUnchanged) {
  const InverseCase& c = GetParam();
  const std::vector<Real> a = c.a;
  // -7 occurs in no expected inverse, so an entry left unwritten shows.
  std::vector<Real> y(a.size(), -7);
  int status = 0;
  invert_matrix(status, a.data(), c.n, c.n, y.data());
  EXPECT_EQ(status, kInverted);
  EXPECT_EQ(a, c.a);
  for (int i = 1; i <= c.n; ++i) {
    for (int j = 1; j <= c.n; ++j) {
      EXPECT_EQ(at(y.data(), c.n, i, j), at(c.expected.data(), c.n, i, j))
          << "at (" << i << ", " << j << ")";
    }
  }
}

// LowerTriangular takes row 2 as its first pivot row on a tie. Column 1 of its inverse then comes
// from the permuted right-hand side (0, 1): x2 = 1 / 1 = 1 and x1 = (0 - 1 * 1) / -1 = 1.
INSTANTIATE_TEST_SUITE_P(
    Exact, InvertMatrixTest,
    testing::Values(InverseCase{"Identity3", 3, identity(3), identity(3)},
                    InverseCase{"Identity6", 6, identity(6), identity(6)},
                    InverseCase{"Permutation", 3, from_rows(3, {0, 1, 0, 1, 0, 0, 0, 0, 2}),
                                from_rows(3, {0, 1, 0, 1, 0, 0, 0, 0, 0.5f})},
                    InverseCase{"Order1", 1, {4}, {0.25f}},
                    InverseCase{"LowerTriangular", 2, from_rows(2, {1, 0, -1, 1}),
                                from_rows(2, {1, 0, 1, 1})}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(InvertMatrix, WorksOnTheLeadingBlockOnly) {
  // 2 x 2 block [[2, 1], [1, 3]] inside a 3 x 3 declared size.
  const std::vector<Real> a = {2, 1, 99, 1, 3, 99, 99, 99, 99};
  std::vector<Real> y(9, -7);
  int status = 0;
  invert_matrix(status, a.data(), 2, 3, y.data());
  ASSERT_EQ(status, kInverted);
  EXPECT_NEAR(at(y.data(), 3, 1, 1), 0.6, 1e-6);
  EXPECT_NEAR(at(y.data(), 3, 1, 2), -0.2, 1e-6);
  EXPECT_NEAR(at(y.data(), 3, 2, 1), -0.2, 1e-6);
  EXPECT_NEAR(at(y.data(), 3, 2, 2), 0.4, 1e-6);
  // Entries 2 and 5 are row 3 of columns 1 and 2; entries 6 to 8 are column 3.
  for (int k : {2, 5, 6, 7, 8}) EXPECT_EQ(y[k], -7) << "entry " << k << " was touched";
}

TEST(InvertMatrix, GeneralMatrixTimesInverseIsIdentity) {
  // Non-symmetric, with rows of very different size, so the row scaling decides pivots.
  const std::vector<Real> a =
      from_rows(4, {0.5f, 3e4f, -2, 1, 2e-3f, 1e-3f, 4e-3f, -1e-3f, 7, -1, 0, 2, 1, 2, 3, 4});
  std::vector<Real> y(16);
  int status = 0;
  invert_matrix(status, a.data(), 4, 4, y.data());
  ASSERT_EQ(status, kInverted);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      // size adds the magnitudes of the terms, so the tolerance grows with what cancels in the
      // sum.
      double sum = 0, size = 0;
      for (int k = 1; k <= 4; ++k) {
        sum += double(at(a.data(), 4, i, k)) * at(y.data(), 4, k, j);
        size += std::fabs(double(at(a.data(), 4, i, k)) * at(y.data(), 4, k, j));
      }
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6 * size) << "A A^-1 at (" << i << ", " << j << ")";
    }
  }
}

TEST(LuDecompose, TakesTheLastOfEqualScaledCandidates) {
  // Both rows have scale 1 and |a(i, 1)| = 1: row 2 becomes the pivot row.
  std::vector<Real> a = from_rows(2, {1, 0, -1, 1});
  int pivots[2] = {0, 0};
  int status = 0;
  lu_decompose(status, a.data(), 2, 2, pivots);
  ASSERT_EQ(status, kInverted);
  EXPECT_EQ(pivots[0], 2);
  // Column 2 has one candidate left, so row 2 is recorded as its own pivot row.
  EXPECT_EQ(pivots[1], 2);
  // P A = [[-1, 1], [1, 0]] = [[1, 0], [-1, 1]] [[-1, 1], [0, 1]].
  EXPECT_EQ(a, from_rows(2, {-1, 1, -1, 1}));
}

TEST(LuDecompose, EqualRowsGiveATinyPivotAndHugeEntriesWithoutAMessage) {
  std::vector<Real> a = from_rows(2, {1, 2, 1, 2});
  int pivots[2];
  int status = 0;
  // Both scales are 0.5, so the tie goes to row 2; the multiplier is 1 and the last pivot is 2 - 1
  // * 2 = 0, which is then replaced.
  lu_decompose(status, a.data(), 2, 2, pivots);
  EXPECT_EQ(status, kInverted);
  EXPECT_EQ(at(a.data(), 2, 2, 2), 1.0e-20f);

  const std::vector<Real> b = from_rows(2, {1, 2, 1, 2});
  std::vector<Real> y(4);
  invert_matrix(status, b.data(), 2, 2, y.data());
  EXPECT_EQ(status, kInverted);
  // Dividing by 1e-20 gives 1e20 and -1e20 in row 2, and substituting them gives -2e20 and 2e20 in
  // row 1, still within single precision.
  for (Real v : y) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(std::fabs(v), 1e19f);
  }
}

TEST(LuBackSubstitute, SkipsLeadingZerosOfTheRightHandSide) {
  // L(2, 1) is nan; b = (0, 1) never multiplies it, so the solution stays finite:
  // x2 = 1 / 2, x1 = (0 - 1 * x2) / 1.
  const std::vector<Real> a = {1, std::nanf(""), 1, 2};
  const int pivots[2] = {1, 2};
  Real b[2] = {0, 1};
  lu_back_substitute(a.data(), 2, 2, pivots, b);
  EXPECT_EQ(b[1], 0.5f);
  EXPECT_EQ(b[0], -0.5f);
}

TEST(InvertMatrix, StopsAtAZeroRowWithTheIdentityInTheBlock) {
  const std::vector<Real> a = from_rows(3, {1, 2, 3, 0, 0, 0, 4, 5, 6});
  std::vector<Real> y(9, -7);
  int status = 0;
  invert_matrix(status, a.data(), 3, 3, y.data());
  EXPECT_EQ(status, kZeroRow);
  // The identity was written before the decomposition found row 2 empty, and no solve follows.
  EXPECT_EQ(y, identity(3));
}

}  // namespace
}  // namespace clt_legacy
