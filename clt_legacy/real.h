// Reals and matrices shared by every program.
//
// Every stored real is a single-precision float. An expression is evaluated in double
// and rounded to float once, where it is stored: `stored` marks that point, and
// -Wfloat-conversion flags any store that forgot it.
#ifndef CLT_LEGACY_REAL_H_
#define CLT_LEGACY_REAL_H_

#include <array>
#include <cmath>
#include <cstddef>

namespace clt_legacy {

using Real = float;

// The single rounding of an expression evaluated in double.
inline Real stored(double x) { return static_cast<Real>(x); }

// Element (i, j), 1-based, of a column-major matrix with leading dimension ld.
inline Real& at(Real* a, int ld, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
}
inline Real at(const Real* a, int ld, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
}

// A fixed 3 x 3 matrix (or a 3-vector, using its first column) in column-major order.
using Matrix3 = std::array<Real, 9>;
using Vector3 = std::array<Real, 3>;
// The 6 x 6 laminate matrices, column-major with leading dimension 6.
using Matrix6 = std::array<Real, 36>;
using Vector6 = std::array<Real, 6>;

inline Real& at(Matrix3& m, int i, int j) { return at(m.data(), 3, i, j); }
inline Real at(const Matrix3& m, int i, int j) { return at(m.data(), 3, i, j); }
inline Real& at(Matrix6& m, int i, int j) { return at(m.data(), 6, i, j); }
inline Real at(const Matrix6& m, int i, int j) { return at(m.data(), 6, i, j); }

// True when every value of the range is finite (no inf, no nan).
template <typename Range>
bool all_finite(const Range& values) {
  for (Real v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace clt_legacy

#endif  // CLT_LEGACY_REAL_H_
