// The matrix inverse of the viscoelastic analysis: LU decomposition by Crout's method
// with implicit (row-scaled) partial pivoting, then one forward and back substitution
// per column of the identity.
#ifndef CLT_LEGACY_INVERT_H_
#define CLT_LEGACY_INVERT_H_

#include "clt_legacy/real.h"

namespace clt_legacy {

// The largest order the row scale table of lu_decompose holds.
constexpr int kMaxInvertOrder = 100;

// status: 1 done; 2 a row of the matrix is exactly zero: the decomposition stopped there
// (the matrix has no inverse; the program holds its "Singular matrix." pause for it);
// 3 invalid call (n < 1, n > np or n > kMaxInvertOrder): nothing touched.
enum InvertStatus { kInverted = 1, kZeroRow = 2, kInvalidOrder = 3 };

// Replaces the leading n x n block of the column-major np x np matrix `a` by the LU
// factors of its row-permuted form (unit lower factor below the diagonal, upper factor
// on and above it) and sets pivots[j - 1] to the row interchanged with row j at column j.
// Of equal scaled pivot candidates the last is taken. A pivot that comes out exactly 0
// (a singular matrix without a zero row) is replaced by 1.0e-20 without a message, so the
// solves go on and give very large values. A zero row stops the decomposition at once
// with status 2, `a` partly scaled and unfactored.
void lu_decompose(int& status, Real* a, int n, int np, int* pivots);

// Solves (LU) x = P b in place in the n-vector b, with `a` and `pivots` as lu_decompose
// left them. Leading zeros of the permuted right-hand side are skipped.
void lu_back_substitute(const Real* a, int n, int np, const int* pivots, Real* b);

// y = a^-1 on the leading n x n blocks of the column-major np x np matrices `a` (left
// unchanged) and `y` (entries outside the block untouched). Works on a copy of `a`.
// status as lu_decompose; with status 2 the block of y holds the identity.
void invert_matrix(int& status, const Real* a, int n, int np, Real* y);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_INVERT_H_
