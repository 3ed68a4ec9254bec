#include "clt_legacy/ply.h"

#include <cmath>

#include "clt_legacy/gauss_jordan.h"

namespace clt_legacy {
namespace {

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
const Matrix3 kRInverse{1, 0, 0,
                        0, 1, 0,
                        0, 0, 0.5f};
// clang-format on

void matrix_product(int lda, int ldb, int ldc, int m, int l, int n, const Real* a, const Real* b,
                    Real* c) {
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      at(c, ldc, i, j) = 0;
      for (int k = 1; k <= l; ++k) {
        at(c, ldc, i, j) = stored(double(at(b, ldb, k, j)) * at(a, lda, i, k) + at(c, ldc, i, j));
      }
    }
  }
}

namespace {

// R M and M R^-1 (and the like) scale a row or a column of M by a power of two. Every
// term of the full product but one is a zero and the remaining one is exact, so the
// scaled value is the product's; adding +0 gives a zero the product's sign as well.
Matrix3 scale_row_3(const Matrix3& m, double factor) {
  Matrix3 c = m;
#pragma GCC unroll 3
  for (int j = 1; j <= 3; ++j) at(c, 3, j) = stored(double(at(m, 3, j)) * factor + 0.0);
#pragma GCC unroll 2
  for (int i = 1; i <= 2; ++i) {
#pragma GCC unroll 3
    for (int j = 1; j <= 3; ++j) at(c, i, j) = stored(double(at(m, i, j)) + 0.0);
  }
  return c;
}

Matrix3 scale_column_3(const Matrix3& m, double factor) {
  Matrix3 c = m;
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) at(c, i, 3) = stored(double(at(m, i, 3)) * factor + 0.0);
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) {
#pragma GCC unroll 2
    for (int j = 1; j <= 2; ++j) at(c, i, j) = stored(double(at(m, i, j)) + 0.0);
  }
  return c;
}

void fill_transforms(const Trig& g, Matrix3* t, Matrix3* t_inverse) {
  const Real two_cs = stored(double(g.cs) * 2.0);
  const Real c2_minus_s2 = stored(double(g.c2) - g.s2);
  if (t) {
    Matrix3& m = *t;
    // clang-format off
    at(m, 1, 1) = g.c2;  at(m, 1, 2) = g.s2;  at(m, 1, 3) = two_cs;
    at(m, 2, 1) = g.s2;  at(m, 2, 2) = g.c2;  at(m, 2, 3) = -two_cs;
    at(m, 3, 1) = -g.cs; at(m, 3, 2) = g.cs;  at(m, 3, 3) = c2_minus_s2;
    // clang-format on
  }
  if (t_inverse) {
    Matrix3& m = *t_inverse;
    // clang-format off
    at(m, 1, 1) = g.c2;  at(m, 1, 2) = g.s2;  at(m, 1, 3) = -two_cs;
    at(m, 2, 1) = g.s2;  at(m, 2, 2) = g.c2;  at(m, 2, 3) = two_cs;
    at(m, 3, 1) = g.cs;  at(m, 3, 2) = -g.cs; at(m, 3, 3) = c2_minus_s2;
    // clang-format on
  }
}

}  // namespace

void ply_compliance(const MaterialSet& set, Matrix3& s) {
  s.fill(0);
  at(s, 1, 1) = stored(1.0 / set.e1);
  at(s, 2, 2) = stored(1.0 / set.e2);
  at(s, 3, 3) = stored(1.0 / set.g12);
  at(s, 2, 1) = stored(-(double(set.nu12) / set.e1));
  at(s, 1, 2) = at(s, 2, 1);
}

void stress_transform(Real angle, Matrix3& t) { fill_transforms(trig(angle), &t, nullptr); }

void inverse_stress_transform(Real angle, Matrix3& t_inverse) {
  fill_transforms(trig(angle), nullptr, &t_inverse);
}

Matrix3 transformed_compliance_inner_first(const Matrix3& s, const Matrix3& t,
                                           const Matrix3& t_inverse) {
  return scale_row_3(product(t_inverse, scale_row_3(product(s, t), 0.5)), 2.0);
}

PlyMatrices ply_matrices(const MaterialSet& set, Real angle) {
  PlyMatrices p;
  ply_compliance(set, p.s);
  fill_transforms(trig(angle), &p.t, &p.t_inverse);
  const Matrix3 p1 = scale_row_3(p.t_inverse, 2.0);  // R T(-theta)
  p.p2 = scale_column_3(p1, 0.5);                    // P1 R^-1
  const Matrix3 p3 = product(p.p2, p.s);
  p.s_bar = product(p3, p.t);
  p.q_bar = p.s_bar;
  int pivots[3];
  Real det;
  gauss_jordan(p.status, 3, 3, p.q_bar.data(), 3, pivots, det);
  return p;
}

}  // namespace clt_legacy
