// The general equation solver: Gauss-Jordan elimination with partial pivoting by rows,
// in place on a column-major single-precision array.
#ifndef CLT_LEGACY_GAUSS_JORDAN_H_
#define CLT_LEGACY_GAUSS_JORDAN_H_

#include "clt_legacy/real.h"

namespace clt_legacy {

enum GaussJordanStatus { kSolved = 1, kSingular = 2, kInvalidCall = 3 };

// `a` (leading dimension lda) holds the n x n coefficient matrix in columns 1..n and
// right-hand sides in columns n+1..|m|. With W = max(|m|, n):
//   m > 0          inverts the coefficient block in place and solves the m - n
//                  right-hand sides (m < n acts as m = n); pivots[k-1] = pivot row of
//                  step k (at least n entries);
//   m < 0, -m > n  solves the -m - n right-hand sides; the block ends as the identity;
//   m < 0, -m <= n reduces for the determinant only; the block ends unit upper triangular.
// Of equal largest pivot candidates the uppermost wins. `det` receives the product of
// the pivots with one sign change per interchange, rounded after every step; it never
// steers the elimination (an overflow to infinity changes nothing else).
// status: 1 solved; 2 singular (a zero pivot column, or the running determinant became
// exactly 0): stopped at that step, det = 0; 3 invalid call (n <= 0, n > lda or m = 0):
// nothing touched.
void gauss_jordan(int& status, int n, int m, Real* a, int lda, int* pivots, Real& det);

// The same routine for every shape, without the fixed-size forms that gauss_jordan uses
// for the laminate's 3 x 3, 6 x 6 and 6 x 7 arrays; both give the same floats.
void gauss_jordan_general(int& status, int n, int m, Real* a, int lda, int* pivots, Real& det);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_GAUSS_JORDAN_H_
