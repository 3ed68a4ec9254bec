#include "clt_legacy/gauss_jordan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace clt_legacy {

namespace {

// The inversion (m > 0) of an N x N block with W - N right-hand sides in an array of
// leading dimension N: the same steps and roundings as the general routine below, with
// sizes the compiler knows, so that the loops unroll and the pivot row, widened to double
// once, stays in registers while the other rows are reduced.
template <int N, int W>
void gauss_jordan_inverse(int& status, Real* a, int* pivots, Real& det) {
  const auto e = [a](int i, int j) -> Real& { return a[i + j * N]; };  // 0-based
  status = kSolved;
  det = 1.0f;
  for (int k = 0; k < N; ++k) {
    int p = k;
    Real largest = std::fabs(e(k, k));
#pragma GCC unroll 6
    for (int i = k + 1; i < N; ++i) {
      if (std::fabs(e(i, k)) > largest) {
        largest = std::fabs(e(i, k));
        p = i;
      }
    }
    if (largest == 0) {
      det = 0;
      status = kSingular;
      return;
    }
    pivots[k] = p + 1;
    if (p != k) {
#pragma GCC unroll 8
      for (int j = 0; j < W; ++j) std::swap(e(p, j), e(k, j));
      det = -det;
    }
    const Real pivot = e(k, k);
    det = stored(double(det) * pivot);
    if (det == 0) {
      status = kSingular;
      return;
    }
    const Real reciprocal = stored(1.0 / pivot);
    e(k, k) = 1.0f;
    double row[W];
#pragma GCC unroll 8
    for (int j = 0; j < W; ++j) {
      e(k, j) = stored(double(e(k, j)) * reciprocal);
      row[j] = e(k, j);
    }
#pragma GCC unroll 6
    for (int i = 0; i < N; ++i) {
      if (i == k) continue;
      const Real f = e(i, k);
      if (f == 0) continue;
      e(i, k) = 0;
#pragma GCC unroll 8
      for (int j = 0; j < W; ++j) e(i, j) = stored(double(e(i, j)) - row[j] * double(f));
    }
  }
  for (int k = N - 1; k >= 0; --k) {
    const int p = pivots[k] - 1;
    if (p != k) {
#pragma GCC unroll 6
      for (int i = 0; i < N; ++i) std::swap(e(i, k), e(i, p));
    }
  }
}

}  // namespace

void gauss_jordan(int& status, int n, int m, Real* a, int lda, int* pivots, Real& det) {
  // The laminate's shapes: a ply's 3 x 3 inverse, the 6 x 6 compliance and the 6 x 7
  // solve for the midplane strains.
  if (n == lda && m > 0) {
    if (n == 3 && m == 3) return gauss_jordan_inverse<3, 3>(status, a, pivots, det);
    if (n == 6 && m == 6) return gauss_jordan_inverse<6, 6>(status, a, pivots, det);
    if (n == 6 && m == 7) return gauss_jordan_inverse<6, 7>(status, a, pivots, det);
  }
  gauss_jordan_general(status, n, m, a, lda, pivots, det);
}

void gauss_jordan_general(int& status, int n, int m, Real* a, int lda, int* pivots, Real& det) {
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
    if (det == 0) {
      status = kSingular;
      return;
    }
    const Real r = stored(1.0 / pivot);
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
  for (int k = n; k >= 1; --k) {
    const int p = pivots[k - 1];
    if (p != k) {
      for (int i = 1; i <= n; ++i) std::swap(at(a, lda, i, k), at(a, lda, i, p));
    }
  }
}

}  // namespace clt_legacy
