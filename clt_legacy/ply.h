// Ply matrices: the compliance S in material axes, the stress transformations T(theta)
// and T(-theta), the compliance S-bar and stiffness Q-bar in laminate axes, and the
// matrix product routine they are built with.
#ifndef CLT_LEGACY_PLY_H_
#define CLT_LEGACY_PLY_H_

#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"

namespace clt_legacy {

// C = A B for column-major A (m x l, leading dimension lda), B (l x n, ldb) and
// C (m x n, ldc). Row by row, then column by column, each element is set to 0 and
// accumulated as C(i,j) = B(k,j) A(i,k) + C(i,j) for k = 1..l, rounded after every
// step. C must not share storage with A or B. m < 1 returns at once.
void matrix_product(int lda, int ldb, int ldc, int m, int l, int n, const Real* a, const Real* b,
                    Real* c);

// 3 x 3 shorthand of matrix_product (n = 1 multiplies by a 3-vector): the same terms
// in the same order, each factor widened to double once, the loops unrolled (-O2 keeps
// them) and inline, since every ply runs several.
inline Matrix3 product(const Matrix3& a, const Matrix3& b) {
  double wide_a[9], wide_b[9];
#pragma GCC unroll 9
  for (int i = 0; i < 9; ++i) {
    wide_a[i] = a[i];
    wide_b[i] = b[i];
  }
  Matrix3 c;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      Real sum = 0;
#pragma GCC unroll 3
      for (int k = 0; k < 3; ++k) sum = stored(wide_b[k + 3 * j] * wide_a[i + 3 * k] + sum);
      c[i + 3 * j] = sum;
    }
  }
  return c;
}

inline Vector3 product(const Matrix3& a, const Vector3& x) {
  const double wide_x[3] = {x[0], x[1], x[2]};
  Vector3 y;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    Real sum = 0;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) sum = stored(wide_x[k] * double(a[i + 3 * k]) + sum);
    y[i] = sum;
  }
  return y;
}

// R = diag(1, 1, 2) and its inverse diag(1, 1, 0.5): engineering to tensor shear strain.
extern const Matrix3 kR;
extern const Matrix3 kRInverse;

// S of a material set: 1/E1, 1/E2, 1/G12 on the diagonal, -(nu12/E1) at (1,2), (2,1).
void ply_compliance(const MaterialSet& set, Matrix3& s);

// T(theta), laminate to material axes, rows [c2, s2, 2cs], [s2, c2, -2cs],
// [-cs, cs, c2 - s2]; and T(-theta), its inverse, rows [c2, s2, -2cs], [s2, c2, 2cs],
// [cs, -cs, c2 - s2]. theta = (angle * 3.14159) / 180 with the single-precision
// constant 3.14159; cs = cos(theta) sin(theta), s2 = sin^2, c2 = cos^2, each stored.
void stress_transform(Real angle, Matrix3& t);
void inverse_stress_transform(Real angle, Matrix3& t_inverse);

// The matrices of one ply as the elastic program forms them, left to right:
// P1 = R T(-theta), P2 = P1 R^-1, P3 = P2 S, S-bar = P3 T(theta), and Q-bar = S-bar^-1
// by the equation solver. P2 maps engineering strains from material to laminate axes.
// S-bar = R (T(-theta) (R^-1 (S T(theta)))), the innermost product first: the
// association of the programs that rebuild a ply's matrices on demand. Equal to the
// left-to-right chain of ply_matrices to within rounding.
Matrix3 transformed_compliance_inner_first(const Matrix3& s, const Matrix3& t,
                                           const Matrix3& t_inverse);

struct PlyMatrices {
  Matrix3 s, t, t_inverse, p2, s_bar, q_bar;
  int status;  // the solver's status for Q-bar: 1 inverted, 2 S-bar singular
};
PlyMatrices ply_matrices(const MaterialSet& set, Real angle);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_PLY_H_
