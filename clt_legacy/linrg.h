// The library inversion LINRG: the inverse of a real general matrix from an LU
// factorisation with partial pivoting (LAPACK sgetrf, slange, sgecon and sgetri in single
// precision), with a reciprocal condition estimate.
#ifndef CLT_LEGACY_LINRG_H_
#define CLT_LEGACY_LINRG_H_

#include <memory_resource>

#include "clt_legacy/real.h"

namespace clt_legacy {

enum class LinrgStatus {
  kInverted,        // ainv holds the inverse; RCOND above 2^-23
  kIllConditioned,  // ainv holds the inverse, but RCOND <= 2^-23 (the WARNING, code 1)
  kSingular,        // a pivot of U has magnitude <= 2^-126: no inverse (the FATAL, code 2)
  kNoWorkspace,     // the work storage could not be obtained (the TERMINAL, code 2)
  kNotFinite,       // a holds inf or nan, or its 1-norm overflows: nothing computed
  kInvalidCall,     // n < 1, lda < n or ldainv < n: nothing touched (a caller's fault)
};

struct LinrgResult {
  LinrgStatus status;
  // 1 / (||A||_1 ||A^-1||_1) for kInverted and kIllConditioned, else 0: LAPACK's estimate
  // (sgecon), or, for a matrix plainly well-conditioned (||A||_1 ||AINV||_1 <= 2^20, no
  // estimate needed to pass the threshold), the value from the computed inverse.
  Real rcond;
};

// AINV = A^-1 for the n x n column-major matrix `a` (leading dimension lda), written to
// the separate storage `ainv` (leading dimension ldainv); `a` is left unchanged. The
// factorisation is A = P L U with partial pivoting; a pivot of U with magnitude at most
// 2^-126 (the smallest normalised float) makes the matrix singular, and ainv then holds
// the partial factors. The work storage comes from `workspace`.
LinrgResult linrg(int n, const Real* a, int lda, Real* ainv, int ldainv,
                  std::pmr::memory_resource* workspace = std::pmr::get_default_resource());

}  // namespace clt_legacy

#endif  // CLT_LEGACY_LINRG_H_
