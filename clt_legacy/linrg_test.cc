/*
 * Checks the inverse, status and reciprocal condition number that linrg returns against three
 * references: inverses known by hand, a separate double-precision elimination, and the same LAPACK
 * routines called directly on random matrices. Test matrices are written as rows and turned by
 * from_rows into column-major storage, where the filler -99 marks elements outside the matrix.
 * Output arrays are prefilled with the same value where a test must show that linrg left storage
 * alone. The parameterised suites take their cases from small structs whose name field labels the
 * test.
 */
#include "clt_legacy/linrg.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace clt_legacy {
namespace {

// ---------------------------------------------------------------------------------------
// The inversion

// Builds a column-major matrix with leading dimension ld from its rows.
std::vector<Real> from_rows(int ld, const std::vector<std::vector<Real>>& rows) {
  const int n = static_cast<int>(rows.size());
  // ld must be at least n. With n = 3 and ld = 5 the vector has 15 elements, and the last two of
  // each column keep the filler, so a routine that ignored the leading dimension would pick up
  // -99.
  std::vector<Real> a(static_cast<std::size_t>(ld * n), -99.0f);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) at(a.data(), ld, i, j) = rows[i - 1][j - 1];
  }
  return a;
}

void ExpectMatrixNear(const std::vector<double>& expected, const Real* actual, int n, int ld,
                      double relative) {
  // The tolerance follows the largest expected element, not each element by itself: with a largest
  // element of 0.5 and relative = 1e-5, all may be off by 5e-6. Small elements are thus held less
  // tightly in relative terms.
  double scale = 0;
  for (double v : expected) scale = std::max(scale, std::fabs(v));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // The expected matrix is packed, with n as its leading dimension, while the actual one is
      // read with ld.
      const double e = expected[static_cast<std::size_t>((i - 1) + (j - 1) * n)];
      EXPECT_NEAR(at(actual, ld, i, j), e, relative * scale)
          << "element (" << i << ", " << j << ")";
    }
  }
}

// An independent inverse in double precision: Gauss-Jordan with partial pivoting.
std::vector<double> double_inverse(int n, const Real* a, int lda) {
  // One n x 2n array stored by rows and indexed from 0: A on the left, the identity on the right.
  // Reducing the left half to the identity leaves the inverse in the right half. The matrix must
  // be invertible, as a zero pivot is not looked for.
  std::vector<double> m(static_cast<std::size_t>(n * 2 * n), 0.0);
  auto e = [&](int i, int j) -> double& { return m[static_cast<std::size_t>(i * 2 * n + j)]; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) e(i, j) = at(a, lda, i + 1, j + 1);
    e(i, n + i) = 1;
  }
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::fabs(e(i, k)) > std::fabs(e(p, k))) p = i;
    }
    for (int j = 0; j < 2 * n; ++j) std::swap(e(k, j), e(p, j));
    // Copied out because the division below turns e(k, k) itself into 1 partway along the row; the
    // columns after it would otherwise be divided by 1.
    const double pivot = e(k, k);
    for (int j = 0; j < 2 * n; ++j) e(k, j) /= pivot;
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      // Copied for the same reason: the subtraction clears e(i, k) when j reaches k.
      const double f = e(i, k);
      for (int j = 0; j < 2 * n; ++j) e(i, j) -= f * e(k, j);
    }
  }
  std::vector<double> inverse(static_cast<std::size_t>(n * n));
  for (int i = 0; i < n; ++i) {
    // Rows become columns here, giving the packed column-major layout that ExpectMatrixNear reads.
    for (int j = 0; j < n; ++j) inverse[static_cast<std::size_t>(i + j * n)] = e(i, n + j);
  }
  return inverse;
}

TEST(Linrg, IdentityReturnsItselfWithoutAReport) {
  const std::vector<Real> a = from_rows(3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  std::vector<Real> ainv(9);
  const LinrgResult r = linrg(3, a.data(), 3, ainv.data(), 3);
  EXPECT_EQ(r.status, LinrgStatus::kInverted);
  EXPECT_FLOAT_EQ(r.rcond, 1.0f);
  // Exact equality holds because the elimination meets just zeros and ones, so nothing is rounded.
  EXPECT_EQ(ainv, a);
  EXPECT_EQ(r.status, LinrgStatus::kInverted);
}

struct InverseCase {
  // Becomes part of the test name, so it must be unique in its suite and hold no spaces or
  // punctuation.
  const char* name;
  // Used for both the matrix and its inverse.
  int ld;
  std::vector<std::vector<Real>> rows;
  std::vector<std::vector<Real>> inverse_rows;  // the exact inverse
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }

class LinrgInverseTest : public testing::TestWithParam<InverseCase> {};

// Symmetric has determinant 2 * 3 - 1 * 1 = 5, so its inverse is {{3, -1}, {-1, 2}} / 5.
// RowInterchange starts with a zero pivot and can be factored only by swapping rows. The last case
// needs a swap too, and its order 3 within a leading dimension of 5 leaves two filler rows.
INSTANTIATE_TEST_SUITE_P(
    Linrg, LinrgInverseTest,
    testing::Values(InverseCase{"Symmetric", 2, {{2, 1}, {1, 3}}, {{0.6f, -0.2f}, {-0.2f, 0.4f}}},
                    InverseCase{"RowInterchange", 2, {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
                    InverseCase{"LowerTriangular", 2, {{1, 0}, {-1, 1}}, {{1, 0}, {1, 1}}},
                    InverseCase{"LeadingDimensionsAboveOrder",
                                5,
                                {{4, 0, 0}, {0, 0, 2}, {0, -8, 0}},
                                {{0.25f, 0, 0}, {0, 0, -0.125f}, {0, 0.5f, 0}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(LinrgInverseTest, InvertsAndLeavesTheMatrixUnchanged) {
  const InverseCase& c = GetParam();
  const int n = static_cast<int>(c.rows.size());
  const std::vector<Real> a = from_rows(c.ld, c.rows);
  const std::vector<Real> a_before = a;
  std::vector<Real> ainv(static_cast<std::size_t>(c.ld * n), -99.0f);
  const LinrgResult r = linrg(n, a.data(), c.ld, ainv.data(), c.ld);
  EXPECT_EQ(r.status, LinrgStatus::kInverted);
  // Compares the whole storage, filler rows included.
  EXPECT_EQ(a, a_before);
  // i runs over the rows in the first inner loop but names the column in the second, which looks
  // at the filler below column i.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      EXPECT_NEAR(at(ainv.data(), c.ld, i, j), c.inverse_rows[i - 1][j - 1], 1e-7)
          << "element (" << i << ", " << j << ")";
    }
    // Rows beyond the order stay untouched.
    for (int i2 = n + 1; i2 <= c.ld; ++i2) EXPECT_EQ(at(ainv.data(), c.ld, i2, i), -99.0f);
  }
}

TEST(Linrg, AgreesWithADoublePrecisionInverse) {
  // A general unsymmetric 6 x 6 matrix with entries over six orders of magnitude, in the
  // way of a laminate stiffness matrix (rows scaled very differently).
  const std::vector<Real> a = from_rows(6, {{1.5e5f, 3.3e4f, 2.1e3f, -1.2e3f, 5.0e2f, 7.0f},
                                            {3.1e4f, 1.4e5f, -9.0e2f, 4.0e2f, -2.5e3f, 1.0e2f},
                                            {2.0e3f, -8.0e2f, 4.1e4f, 3.0e1f, 6.0e1f, -5.0e2f},
                                            {-1.1e3f, 3.9e2f, 2.0e1f, 8.3e4f, 2.5e4f, 3.3e3f},
                                            {4.8e2f, -2.6e3f, 5.5e1f, 2.4e4f, 6.9e4f, 3.2e3f},
                                            {9.0f, 1.1e2f, -4.9e2f, 3.4e3f, 3.1e3f, 2.9e4f}});
  std::vector<Real> ainv(36);
  const LinrgResult r = linrg(6, a.data(), 6, ainv.data(), 6);
  EXPECT_EQ(r.status, LinrgStatus::kInverted);
  // Confirms that the matrix is well enough conditioned for the tolerance below to be a fair
  // demand on single precision.
  EXPECT_GT(r.rcond, 1e-3f);
  ExpectMatrixNear(double_inverse(6, a.data(), 6), ainv.data(), 6, 6, 1e-5);
}

struct SingularCase {
  const char* name;
  std::vector<std::vector<Real>> rows;
};

void PrintTo(const SingularCase& c, std::ostream* os) { *os << c.name; }

class LinrgSingularTest : public testing::TestWithParam<SingularCase> {};

// DependentRows pivots on 2 and leaves 2 - 0.5 * 4 = 0, an exact zero. The last two cases leave a
// nonzero pivot that sgetrf does not flag, so they exercise linrg's own comparison with 2^-126;
// PivotAtSmallestNormal sits exactly on that limit, which counts as singular.
INSTANTIATE_TEST_SUITE_P(
    Linrg, LinrgSingularTest,
    testing::Values(SingularCase{"DependentRows", {{1, 2}, {2, 4}}},
                    SingularCase{"AllZero",
                                 {{0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0}}},
                    // nu12 = 1 in an isotropic compliance: U(2,2) = 1 - 1 = 0 exactly.
                    SingularCase{"IsotropicPoissonRatioOne", {{1, -1, 0}, {-1, 1, 0}, {0, 0, 4}}},
                    SingularCase{"SubnormalPivot", {{1, 0}, {0, 1e-39f}}},
                    SingularCase{"PivotAtSmallestNormal", {{1, 0}, {0, FLT_MIN}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(LinrgSingularTest, ReportsAZeroPivot) {
  const int n = static_cast<int>(GetParam().rows.size());
  const std::vector<Real> a = from_rows(n, GetParam().rows);
  std::vector<Real> ainv(static_cast<std::size_t>(n * n));
  const LinrgResult r = linrg(n, a.data(), n, ainv.data(), n);
  EXPECT_EQ(r.status, LinrgStatus::kSingular);
}

struct ConditionCase {
  const char* name;
  Real small;  // A = diag(1, small): RCOND = small exactly
  LinrgStatus status;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class LinrgConditionTest : public testing::TestWithParam<ConditionCase> {};

// The norms are 1 and 1 / small, so the condition number is 1 / small. Even the best case, 2 *
// FLT_EPSILON = 2^-22, gives 2^22, above the 2^20 up to which linrg skips the estimate; all three
// therefore go through sgecon. The last inverse holds 2^125, still a finite float.
INSTANTIATE_TEST_SUITE_P(
    Linrg, LinrgConditionTest,
    testing::Values(ConditionCase{"AboveTheThreshold", 2 * FLT_EPSILON, LinrgStatus::kInverted},
                    ConditionCase{"AtTheThreshold", FLT_EPSILON, LinrgStatus::kIllConditioned},
                    ConditionCase{"JustAboveSingular", 2 * FLT_MIN, LinrgStatus::kIllConditioned}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(LinrgConditionTest, WarnsAtOrBelowTheRelativeSpacingOfFloats) {
  const ConditionCase& c = GetParam();
  const std::vector<Real> a = from_rows(2, {{1, 0}, {0, c.small}});
  std::vector<Real> ainv(4);
  const LinrgResult r = linrg(2, a.data(), 2, ainv.data(), 2);
  EXPECT_EQ(r.status, c.status);
  EXPECT_FLOAT_EQ(r.rcond, c.small);
  // The inverse is still formed after a warning.
  EXPECT_FLOAT_EQ(at(ainv.data(), 2, 2, 2), 1.0f / c.small);
  EXPECT_FLOAT_EQ(at(ainv.data(), 2, 1, 1), 1.0f);
}

// Beside a plain LAPACK sequence (slange, sgetrf, sgecon, sgetri) on random matrices of
// order 3 and 6 with condition numbers from 1 to beyond 1e9 and magnitudes from 1e-38 to
// 1e38: the same inverse bit for bit
// and the same status, and where LAPACK's estimate is needed (near and below the
// threshold) the same RCOND; where linrg takes RCOND from its inverse, the estimate is at
// least about that value, which lies eight times above the threshold.
TEST(Linrg, StatusAndInverseAsLapackGivesThem) {
  // The fixed seed makes a failing trial number repeatable with the same standard library.
  std::mt19937 random(41);
  std::uniform_real_distribution<float> entry(-1, 1), decades(0, 10);
  std::uniform_int_distribution<int> exponent(-38, 38);
  // Tallies of the path taken, checked at the end so that the test cannot pass with one path left
  // unused.
  int warned = 0, plain = 0, gave_up = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = trial % 2 ? 6 : 3;
    const auto size = static_cast<std::size_t>(n * n);
    // Q1 diag(1, .., 10^-d) Q2 from random matrices: rows scaled down, columns mixed.
    std::vector<Real> a(size);
    for (Real& v : a) v = entry(random);
    const double d = decades(random);
    // Every third matrix at a magnitude from 10^-38 to 10^38, where the estimate's solves
    // scale or overflow and inverses may not be finite.
    const double magnitude = trial % 3 ? 1.0 : std::pow(10.0, exponent(random));
    // The row factors fall evenly in the exponent: for n = 3, d = 4 and magnitude 1 they are 1,
    // 1e-2 and 1e-4. The product with d comes before the division, so the quotient is not an
    // integer one.
    for (int i = 1; i <= n; ++i) {
      const double scale = magnitude * std::pow(10.0, -d * (i - 1) / (n - 1));
      for (int j = 1; j <= n; ++j)
        at(a.data(), n, i, j) = clt_legacy::stored(at(a.data(), n, i, j) * scale);
    }
    if (trial % 5 == 0) {  // two nearly equal rows
      // Row 2 is replaced by row 1 with a separate relative change of at most 1e-6 per element.
      // One common factor would make the rows proportional and the matrix singular up to rounding.
      for (int j = 1; j <= n; ++j) {
        at(a.data(), n, 2, j) =
            clt_legacy::stored(at(a.data(), n, 1, j) * (1 + 1e-6 * entry(random)));
      }
    }
    std::vector<Real> ainv(size);
    const LinrgResult r = linrg(n, a.data(), n, ainv.data(), n);

    // 64 * n elements cover both users of work: sgecon needs 4 * n, and sgetri at least n.
    std::vector<Real> lu = a, work(static_cast<std::size_t>(64 * n));
    std::vector<lapack_int> pivots(static_cast<std::size_t>(n)), iwork(static_cast<std::size_t>(n));
    const Real anorm = LAPACKE_slange_work(LAPACK_COL_MAJOR, '1', n, n, a.data(), n, nullptr);
    const lapack_int factored =
        LAPACKE_sgetrf_work(LAPACK_COL_MAJOR, n, n, lu.data(), n, pivots.data());
    // A negative value would mean a bad argument; a positive one is an exactly zero pivot and is
    // handled below as singular.
    ASSERT_GE(factored, 0);
    // A matrix can meet several of these conditions, so the reference tests them in the order
    // linrg does: norm, pivots, finite factors, then condition.
    if (!std::isfinite(anorm)) {
      EXPECT_EQ(r.status, LinrgStatus::kNotFinite) << trial;
      continue;
    }
    bool singular = factored > 0;
    // A nan pivot compares false here and falls through to the check for finite factors.
    for (int i = 1; i <= n; ++i) singular |= std::fabs(at(lu.data(), n, i, i)) <= FLT_MIN;
    if (singular) {
      EXPECT_EQ(r.status, LinrgStatus::kSingular) << trial;
      continue;
    }
    if (!std::all_of(lu.begin(), lu.end(), [](Real v) { return std::isfinite(v); })) {
      EXPECT_EQ(r.status, LinrgStatus::kNotFinite) << trial;
      continue;
    }
    Real rcond = 0;
    // Must precede sgetri, which overwrites the factors in lu with the inverse.
    const lapack_int estimated = LAPACKE_sgecon_work(LAPACK_COL_MAJOR, '1', n, lu.data(), n, anorm,
                                                     &rcond, work.data(), iwork.data());
    ASSERT_GE(estimated, 0);
    // linrg treats a failed estimate as zero as well, which makes the matrix ill-conditioned.
    if (estimated > 0 || !std::isfinite(rcond)) rcond = 0;
    ASSERT_EQ(LAPACKE_sgetri_work(LAPACK_COL_MAJOR, n, lu.data(), n, pivots.data(), work.data(),
                                  static_cast<lapack_int>(work.size())),
              0);
    // A comparison of bytes also tells -0 from 0 and accepts a nan with the same bits, which ==
    // would not.
    ASSERT_EQ(std::memcmp(ainv.data(), lu.data(), size * sizeof(Real)), 0) << trial;
    const LinrgStatus expected =
        rcond <= FLT_EPSILON ? LinrgStatus::kIllConditioned : LinrgStatus::kInverted;
    ASSERT_EQ(r.status, expected) << trial << " rcond " << rcond;
    // Equal values are counted as the estimate's path, whatever the status; warned therefore
    // includes matrices reported as inverted.
    if (r.rcond == rcond || (std::isnan(r.rcond) && std::isnan(rcond))) {
      ++warned;
      if (rcond == 0) ++gave_up;
    } else {
      ++plain;
      // The estimate (a lower bound of ||A^-1||_1 but for rounding) gives at least the
      // RCOND from the inverse, which is at least 2^-20.
      EXPECT_GE(r.rcond, 0x1p-20f) << trial;
      // Even at the lowest value, 2^-20, three quarters of it is 6 * 2^-23, so the estimate would
      // have led to the same status.
      EXPECT_GE(rcond, 0.75f * r.rcond) << trial;
    }
  }
  // Both ways were taken, and the estimate gave up on some moderately conditioned ones.
  EXPECT_GT(warned, 100);
  EXPECT_GT(plain, 100);
  EXPECT_GT(gave_up, 0);
}

TEST(Linrg, MissingWorkStorageIsReportedNotThrown) {
  const std::vector<Real> a = from_rows(3, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
  std::vector<Real> ainv(9);
  // This resource throws std::bad_alloc on the first request. The matrix is finite and its
  // dimensions are valid, so linrg passes its early checks and reaches that request.
  const LinrgResult r = linrg(3, a.data(), 3, ainv.data(), 3, std::pmr::null_memory_resource());
  EXPECT_EQ(r.status, LinrgStatus::kNoWorkspace);
}

TEST(Linrg, RefusesCallsItCannotServeAndTouchesNothing) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const std::vector<Real> good = from_rows(2, {{1, 0}, {0, 1}});
  const std::vector<Real> with_inf = from_rows(2, {{1, inf}, {0, 1}});
  const std::vector<Real> with_nan = from_rows(2, {{1, 0}, {std::nanf(""), 1}});
  // Each element is finite, but the first column sums to twice FLT_MAX, so the norm check has to
  // catch this one.
  const std::vector<Real> overflowing_norm = from_rows(2, {{FLT_MAX, 0}, {FLT_MAX, 1}});
  struct Row {
    const char* name;
    int n, lda, ldainv;
    // A reference, so the matrices above must outlive the rows.
    const std::vector<Real>& a;
    LinrgStatus status;
  };
  for (const Row& row :
       {Row{"OrderZero", 0, 2, 2, good, LinrgStatus::kInvalidCall},
        Row{"LdaBelowOrder", 2, 1, 2, good, LinrgStatus::kInvalidCall},
        Row{"LdainvBelowOrder", 2, 2, 1, good, LinrgStatus::kInvalidCall},
        Row{"Infinity", 2, 2, 2, with_inf, LinrgStatus::kNotFinite},
        Row{"NaN", 2, 2, 2, with_nan, LinrgStatus::kNotFinite},
        Row{"NormOverflows", 2, 2, 2, overflowing_norm, LinrgStatus::kNotFinite}}) {
    // Refusal has to come before linrg copies the matrix into ainv, or the filler would be gone.
    std::vector<Real> ainv(4, -99.0f);
    EXPECT_EQ(linrg(row.n, row.a.data(), row.lda, ainv.data(), row.ldainv).status, row.status)
        << row.name;
    EXPECT_EQ(ainv, std::vector<Real>(4, -99.0f)) << row.name;
  }
}

}  // namespace
}  // namespace clt_legacy
