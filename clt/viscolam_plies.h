// The ply routines of the viscoelastic analysis: they form a ply's matrices again at
// every visit, leaving them in shared work matrices that hold the ply handled last.
#ifndef CLT_VISCOLAM_PLIES_H_
#define CLT_VISCOLAM_PLIES_H_

#include "clt/invert.h"
#include "clt/laminate.h"
#include "clt/real.h"

namespace clt {

// The work matrices of the ply handled last: T(theta), T(-theta), S in material axes
// and S-bar = R (T(-theta) (R^-1 (S T(theta)))) in laminate axes.
struct PlyWork {
  Matrix3 t{}, t_inverse{}, s{}, s_bar{};
};

// status of the ply routines: kInverted (1) or kZeroRow (2, a zero row: the program holds its
// pause) from invert_matrix; kComplianceOutOfRange: the compliance holds inf or nan (a modulus so
// small that its reciprocal leaves the single-precision range) and was not inverted;
// kInverseOutOfRange: the inverse holds inf or nan, the compliance being singular
// without a zero row (nu12^2 = E1 / E2), whose zero pivot the inversion replaced.
constexpr int kComplianceOutOfRange = 4;
constexpr int kInverseOutOfRange = 5;

// Q-bar of ply k of `laminate`: fills work.t, work.t_inverse and work.s, in this order,
// then work.s_bar, and inverts S-bar into q_bar. The ply's set must be defined with
// non-zero E2 and G12.
void ply_stiffness_bar(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q_bar);

// Q = S^-1 of ply k in material axes: fills work.s and inverts it into q; work.t and
// work.t_inverse are left as they are.
void ply_stiffness(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q);

}  // namespace clt

#endif  // CLT_VISCOLAM_PLIES_H_
