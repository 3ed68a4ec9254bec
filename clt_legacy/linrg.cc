#include "clt_legacy/linrg.h"

#include <lapacke.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

namespace clt_legacy {
namespace {

// A pivot at or below the smallest normalised float counts as zero, and an estimated
// reciprocal condition number at or below the relative spacing of floats as too
// ill-conditioned to trust the inverse.
constexpr Real kZeroPivot = FLT_MIN;                // 2^-126
constexpr Real kIllConditionedRcond = FLT_EPSILON;  // 2^-23
// A condition number ||A||_1 ||AINV||_1 at or below this needs no estimate (see linrg).
constexpr double kPlainlyWellConditioned = 0x1p20;
// The norms of A and AINV for which that holds (see linrg).
constexpr double kModerateLow = 0x1p-40;
constexpr double kModerateHigh = 0x1p40;

bool finite_matrix(int n, const Real* a, int ld) {
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(at(a, ld, i, j))) return false;
    }
  }
  return true;
}

}  // namespace

LinrgResult linrg(int n, const Real* a, int lda, Real* ainv, int ldainv,
                  std::pmr::memory_resource* workspace) {
  if (n < 1 || lda < n || ldainv < n) return {LinrgStatus::kInvalidCall, 0};
  if (!finite_matrix(n, a, lda)) return {LinrgStatus::kNotFinite, 0};

  // The 1-norm needs no work array; it scales the condition estimate below.
  const Real anorm = LAPACKE_slange_work(LAPACK_COL_MAJOR, '1', n, n, a, lda, nullptr);
  if (!std::isfinite(anorm)) return {LinrgStatus::kNotFinite, 0};
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) at(ainv, ldainv, i, j) = at(a, lda, i, j);
  }

  try {
    std::pmr::vector<lapack_int> pivots(static_cast<std::size_t>(n), workspace);
    lapack_int info = LAPACKE_sgetrf_work(LAPACK_COL_MAJOR, n, n, ainv, ldainv, pivots.data());
    if (info < 0) return {LinrgStatus::kInvalidCall, 0};
    // sgetrf flags only exact zeros; a pivot in the subnormal range is as useless.
    for (int i = 1; i <= n; ++i) {
      if (std::fabs(at(ainv, ldainv, i, i)) <= kZeroPivot) return {LinrgStatus::kSingular, 0};
    }
    if (!finite_matrix(n, ainv, ldainv)) return {LinrgStatus::kNotFinite, 0};

    // The factors are kept for the condition estimate: the inverse overwrites them.
    const auto order = static_cast<std::size_t>(n);
    std::pmr::vector<Real> factors(order * order, workspace);
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= n; ++i) at(factors.data(), n, i, j) = at(ainv, ldainv, i, j);
    }
    std::pmr::vector<Real> work(4 * order, workspace);
    std::pmr::vector<lapack_int> iwork(order, workspace);

    Real optimal = 0;
    info = LAPACKE_sgetri_work(LAPACK_COL_MAJOR, n, ainv, ldainv, pivots.data(), &optimal, -1);
    if (info < 0) return {LinrgStatus::kInvalidCall, 0};
    const lapack_int lwork = std::max<lapack_int>(4 * n, static_cast<lapack_int>(optimal));
    work.resize(static_cast<std::size_t>(lwork));
    info =
        LAPACKE_sgetri_work(LAPACK_COL_MAJOR, n, ainv, ldainv, pivots.data(), work.data(), lwork);
    if (info < 0) return {LinrgStatus::kInvalidCall, 0};
    if (info > 0) return {LinrgStatus::kSingular, 0};

    // A plainly well-conditioned matrix of moderate magnitude needs no estimate to pass
    // the threshold: with ||A||_1 ||AINV||_1 at most 2^20, the inverse is accurate to well
    // within a factor 2, and the estimate of ||A^-1||_1 (a lower bound but for rounding of
    // the same order) cannot reach the 8 ||AINV||_1 that would bring RCOND down to 2^-23.
    // Both norms within 2^-40 .. 2^40 keep the estimate's triangular solves far from the
    // range where they scale and give up with RCOND = 0; an inverse that is not finite
    // always has the estimate. RCOND is then 1 / (||A||_1 ||AINV||_1).
    bool moderate = anorm >= kModerateLow && anorm <= kModerateHigh;
    double inverse_norm = 0;
    for (int j = 1; j <= n && moderate; ++j) {
      double column = 0;
      for (int i = 1; i <= n; ++i) column += std::fabs(double(at(ainv, ldainv, i, j)));
      if (!(column <= kModerateHigh)) moderate = false;  // also a column holding inf or nan
      inverse_norm = std::max(inverse_norm, column);
    }
    moderate = moderate && inverse_norm >= kModerateLow;
    const double condition = double(anorm) * inverse_norm;
    if (moderate && condition <= kPlainlyWellConditioned) {
      return {LinrgStatus::kInverted, stored(1.0 / condition)};
    }

    Real rcond = 0;
    info = LAPACKE_sgecon_work(LAPACK_COL_MAJOR, '1', n, factors.data(), n, anorm, &rcond,
                               work.data(), iwork.data());
    if (info < 0) return {LinrgStatus::kInvalidCall, 0};
    // A failed estimate (info > 0: nan or overflow inside it) is no better than zero.
    if (info > 0 || !std::isfinite(rcond)) rcond = 0;
    return {rcond <= kIllConditionedRcond ? LinrgStatus::kIllConditioned : LinrgStatus::kInverted,
            rcond};
  } catch (const std::bad_alloc&) {
    return {LinrgStatus::kNoWorkspace, 0};
  }
}

}  // namespace clt_legacy
