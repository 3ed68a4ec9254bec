/*
 * Inverts a matrix by factoring a copy and solving for one column of the identity at a time.
 * invert_matrix sets the block of y to the identity, has lu_decompose factor the copy and record
 * the row interchanges, and passes both to lu_back_substitute, which turns each column of y into a
 * column of the inverse. The factors are of use only together with their own pivot record and
 * after status kInverted.
 */
#include "clt_legacy/invert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace clt_legacy {

namespace {
constexpr Real kTinyPivot = 1.0e-20f;
}  // namespace

void lu_decompose(int& status, Real* a, int n, int np, int* pivots) {
  if (n < 1 || n > np || n > kMaxInvertOrder) {
    status = kInvalidOrder;
    return;
  }
  status = kInverted;
  // scale[i - 1]: the reciprocal of row i's largest magnitude, so that pivots are chosen
  // by their size relative to their own row.
  std::array<Real, kMaxInvertOrder> scale;
  for (int i = 1; i <= n; ++i) {
    Real big = 0;
    for (int j = 1; j <= n; ++j) {
      if (std::fabs(at(a, np, i, j)) > big) big = std::fabs(at(a, np, i, j));
    }
    if (big == 0) {
      status = kZeroRow;
      return;
    }
    scale[i - 1] = stored(1.0 / big);
  }
  // Column j depends on the finished columns to its left. For [[2, 1], [1, 3]] column 1 leaves 2
  // and 0.5, and column 2 leaves 1 and 3 - 0.5 * 1 = 2.5.
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      Real sum = at(a, np, i, j);
      for (int k = 1; k < i; ++k) {
        sum = stored(sum - double(at(a, np, i, k)) * at(a, np, k, j));
      }
      at(a, np, i, j) = sum;
    }
    Real big = 0;
    int imax = j;  // stays put should every candidate be nan
    for (int i = j; i <= n; ++i) {
      Real sum = at(a, np, i, j);
      for (int k = 1; k < j; ++k) {
        sum = stored(sum - double(at(a, np, i, k)) * at(a, np, k, j));
      }
      at(a, np, i, j) = sum;
      const Real dum = stored(double(scale[i - 1]) * std::fabs(sum));
      // The >= hands ties to the later row; a nan fails the test and is passed over.
      if (dum >= big) {
        big = dum;
        imax = i;
      }
    }
    if (imax != j) {
      for (int k = 1; k <= n; ++k) std::swap(at(a, np, imax, k), at(a, np, j, k));
      // Only the scale of the row that moved down is needed again.
      scale[imax - 1] = scale[j - 1];
    }
    pivots[j - 1] = imax;
    // Without this the reciprocal below, or the last column's division in the solve, would divide
    // by 0.
    if (at(a, np, j, j) == 0) at(a, np, j, j) = kTinyPivot;
    if (j != n) {
      const Real dum = stored(1.0 / at(a, np, j, j));
      for (int i = j + 1; i <= n; ++i) at(a, np, i, j) = stored(double(at(a, np, i, j)) * dum);
    }
  }
}

void lu_back_substitute(const Real* a, int n, int np, const int* pivots, Real* b) {
  int first = 0;  // the first row whose permuted right-hand side is non-zero
  for (int i = 1; i <= n; ++i) {
    // The interchanges are replayed on b in the order they were made, one per row of the forward
    // pass.
    const int p = pivots[i - 1];
    Real sum = b[p - 1];
    b[p - 1] = b[i - 1];
    if (first != 0) {
      for (int j = first; j < i; ++j) sum = stored(sum - double(at(a, np, i, j)) * b[j - 1]);
    } else if (sum != 0) {
      first = i;
    }
    b[i - 1] = sum;
  }
  for (int i = n; i >= 1; --i) {
    Real sum = b[i - 1];
    for (int j = i + 1; j <= n; ++j) sum = stored(sum - double(at(a, np, i, j)) * b[j - 1]);
    b[i - 1] = stored(double(sum) / at(a, np, i, i));
  }
}

void invert_matrix(int& status, const Real* a, int n, int np, Real* y) {
  if (n < 1 || n > np || n > kMaxInvertOrder) {
    status = kInvalidOrder;
    return;
  }
  // The laminate's orders (3 and 6) work on the stack, larger ones on the heap.
  constexpr int kStackOrder = 8;
  std::array<Real, kStackOrder * kStackOrder> stack_work;
  std::array<int, kStackOrder> stack_pivots;
  std::vector<Real> heap_work;
  std::vector<int> heap_pivots;
  Real* work = stack_work.data();
  int* pivots = stack_pivots.data();
  // np decides, not n: the copy keeps the leading dimension, so n = 2 with np = 9 needs 81
  // entries.
  if (np > kStackOrder) {
    heap_work.resize(static_cast<std::size_t>(np) * static_cast<std::size_t>(np));
    heap_pivots.resize(static_cast<std::size_t>(np));
    work = heap_work.data();
    pivots = heap_pivots.data();
  }
  std::copy(a, a + static_cast<std::ptrdiff_t>(np) * np, work);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) at(y, np, i, j) = 0;
    at(y, np, i, i) = 1;
  }
  lu_decompose(status, work, n, np, pivots);
  if (status != kInverted) return;
  // Columns are contiguous, so the address of row 1 serves as the n-vector to solve in place.
  for (int j = 1; j <= n; ++j) lu_back_substitute(work, n, np, pivots, &at(y, np, 1, j));
}

}  // namespace clt_legacy
