/*
 * Builds the matrices of one ply from its material set and angle. The main path is ply_matrices:
 * it forms the compliance and the two transforms, multiplies the chain kR * T^-1 * kRInverse * S *
 * T, and has gauss_jordan invert the result to give the stiffness. Intermediate results are stored
 * as Real, so the order of the factors can affect the last digits.
 */
#include "plate/ply.h"

#include <cmath>

#include "plate/gauss_jordan.h"

namespace plate {
namespace {

// The short value shows in the results: at 90 degrees the cosine comes out near 1.3e-6 instead of
// 0.
constexpr Real kPi = 3.14159f;

struct Trig {
  Real cs, s2, c2;
};

Trig trig(Real angle) {
  const Real theta = stored(double(angle) * kPi / 180.0);
  return Trig{stored(std::cos(double(theta)) * std::sin(double(theta))),
              stored(std::pow(std::sin(double(theta)), 2.0)),
              stored(std::pow(std::cos(double(theta)), 2.0))};
}

}  // namespace

// clang-format off
const Matrix3 kR{1, 0, 0,
                 0, 1, 0,
                 0, 0, 2};
// Halves the third (shear) component that kR doubles.
const Matrix3 kRInverse{1, 0, 0,
                        0, 1, 0,
                        0, 0, 0.5f};
// clang-format on

void matrix_product(int lda, int ldb, int ldc, int m, int l, int n, const Real* a,
                    const Real* b, Real* c) {
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      // Cleared while a and b are still being read, so c must not overlap either of them.
      at(c, ldc, i, j) = 0;
      for (int k = 1; k <= l; ++k) {
        at(c, ldc, i, j) = stored(double(at(b, ldb, k, j)) * at(a, lda, i, k) + at(c, ldc, i, j));
      }
    }
  }
}

Matrix3 product(const Matrix3& a, const Matrix3& b) {
  Matrix3 c;
  matrix_product(3, 3, 3, 3, 3, 3, a.data(), b.data(), c.data());
  return c;
}

Vector3 product(const Matrix3& a, const Vector3& x) {
  Vector3 y;
  matrix_product(3, 3, 3, 3, 3, 1, a.data(), x.data(), y.data());
  return y;
}

// Needs e1, e2 and g12 other than 0. With e1 = 4 and nu12 = 0.25 both off-diagonal terms are
// -0.0625.
void ply_compliance(const MaterialSet& set, Matrix3& s) {
  s.fill(0);
  at(s, 1, 1) = stored(1.0 / set.e1);
  at(s, 2, 2) = stored(1.0 / set.e2);
  at(s, 3, 3) = stored(1.0 / set.g12);
  at(s, 2, 1) = stored(-(double(set.nu12) / set.e1));
  at(s, 1, 2) = at(s, 2, 1);
}

void stress_transform(Real angle, Matrix3& t) {
  const Trig g = trig(angle);
  const Real two_cs = stored(double(g.cs) * 2.0);
  const Real c2_minus_s2 = stored(double(g.c2) - g.s2);
  // clang-format off
  at(t, 1, 1) = g.c2;  at(t, 1, 2) = g.s2;  at(t, 1, 3) = two_cs;
  at(t, 2, 1) = g.s2;  at(t, 2, 2) = g.c2;  at(t, 2, 3) = -two_cs;
  at(t, 3, 1) = -g.cs; at(t, 3, 2) = g.cs;  at(t, 3, 3) = c2_minus_s2;
  // clang-format on
}

// Equals stress_transform(-angle): only the terms that contain cs change sign.
void inverse_stress_transform(Real angle, Matrix3& t_inverse) {
  const Trig g = trig(angle);
  const Real two_cs = stored(double(g.cs) * 2.0);
  const Real c2_minus_s2 = stored(double(g.c2) - g.s2);
  Matrix3& t = t_inverse;
  // clang-format off
  at(t, 1, 1) = g.c2;  at(t, 1, 2) = g.s2;  at(t, 1, 3) = -two_cs;
  at(t, 2, 1) = g.s2;  at(t, 2, 2) = g.c2;  at(t, 2, 3) = two_cs;
  at(t, 3, 1) = g.cs;  at(t, 3, 2) = -g.cs; at(t, 3, 3) = c2_minus_s2;
  // clang-format on
}

// Multiplies the same chain as ply_matrices but from the right, so the two results can differ in
// their last digits.
Matrix3 transformed_compliance_inner_first(const Matrix3& s, const Matrix3& t,
                                           const Matrix3& t_inverse) {
  return product(kR, product(t_inverse, product(kRInverse, product(s, t))));
}

PlyMatrices ply_matrices(const MaterialSet& set, Real angle) {
  PlyMatrices p;
  ply_compliance(set, p.s);
  stress_transform(angle, p.t);
  inverse_stress_transform(angle, p.t_inverse);
  const Matrix3 p1 = product(kR, p.t_inverse);
  p.p2 = product(p1, kRInverse);
  const Matrix3 p3 = product(p.p2, p.s);
  p.s_bar = product(p3, p.t);
  // Copied because the inversion works in place and s_bar must survive; q_bar is the stiffness
  // only when status is kSolved.
  p.q_bar = p.s_bar;
  int pivots[3];
  Real det;
  gauss_jordan(p.status, 3, 3, p.q_bar.data(), 3, pivots, det);
  return p;
}

}  // namespace plate
