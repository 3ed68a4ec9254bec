/*
 * Reduces an n by n matrix in place with row pivoting, gathering the determinant as it goes. A
 * positive m leaves the inverse in the first n columns, a negative m skips it, and columns n + 1
 * to |m| are solved as right-hand sides either way. When the status is kSingular, the matrix may
 * be left partly reduced.
 */
#include "plate/gauss_jordan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace plate {

void gauss_jordan(int& status, int n, int m, Real* a, int lda, int* pivots, Real& det) {
  status = kSolved;
  if (n <= 0 || n > lda) {
    status = kInvalidCall;
    return;
  }
  const int w = std::max(std::abs(m), n);
  if (m == 0) {
    status = kInvalidCall;
    return;
  }
  det = 1.0f;
  const bool invert = m > 0;
  for (int k = 1; k <= n; ++k) {
    int p = k;
    Real largest = std::fabs(at(a, lda, k, k));
    for (int i = k + 1; i <= n; ++i) {
      if (std::fabs(at(a, lda, i, k)) > largest) {
        largest = std::fabs(at(a, lda, i, k));
        p = i;
      }
    }
    if (largest == 0) {
      det = 0;
      status = kSingular;
      return;
    }
    if (invert) pivots[k - 1] = p;
    const int first_column = invert ? 1 : k;
    if (p != k) {
      for (int j = first_column; j <= w; ++j) std::swap(at(a, lda, p, j), at(a, lda, k, j));
      det = -det;
    }
    const Real pivot = at(a, lda, k, k);
    det = stored(double(det) * pivot);
    // Also reached when the product underflows to 0 although the pivot itself is not 0.
    if (det == 0) {
      status = kSingular;
      return;
    }
    const Real r = stored(1.0 / pivot);
    // Putting 1 here first makes the scaling below leave 1 / pivot in this place when inverting.
    at(a, lda, k, k) = 1.0f;
    const int from = invert ? 1 : k + 1;
    for (int j = from; j <= w; ++j) at(a, lda, k, j) = stored(double(at(a, lda, k, j)) * r);
    // Rows above the pivot are reduced too, except when only the determinant is wanted.
    const int first_row = (invert || w > n) ? 1 : k + 1;
    for (int i = first_row; i <= n; ++i) {
      if (i == k) continue;
      const Real f = at(a, lda, i, k);
      if (f == 0) continue;
      // Zeroing A(i, k) first leaves -f/a there when the inverse is formed in place.
      at(a, lda, i, k) = 0;
      for (int j = from; j <= w; ++j) {
        at(a, lda, i, j) = stored(double(at(a, lda, i, j)) - double(at(a, lda, k, j)) * f);
      }
    }
  }
  if (!invert) return;
  // Row swaps made on A are undone as column swaps of the inverse, last one first: [[0, 2], [4,
  // 0]] swaps once and ends as [[0, 0.25], [0.5, 0]].
  for (int k = n; k >= 1; --k) {
    const int p = pivots[k - 1];
    if (p != k) {
      for (int i = 1; i <= n; ++i) std::swap(at(a, lda, i, k), at(a, lda, i, p));
    }
  }
}

}  // namespace plate
