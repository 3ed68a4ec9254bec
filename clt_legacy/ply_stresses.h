// A ply's stresses from the midplane strains and curvatures: in laminate axes at a height
// z, and in its own material axes.
#ifndef CLT_LEGACY_PLY_STRESSES_H_
#define CLT_LEGACY_PLY_STRESSES_H_

#include "clt_legacy/real.h"

namespace clt_legacy {

// A ply's stresses in laminate axes at height z:
//   sigma-xy(i) = (Q kappa)(i) z - (Q alpha)(i) delta_t + (Q eps0)(i)   (one rounding),
// products by matrix_product; `alpha` (laminate axes) and `delta_t` remove the free
// thermal strain.
Vector3 laminate_axis_stresses(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                               Real z, const Vector3& alpha = {0, 0, 0}, Real delta_t = 0);
// The same in two steps: the products, which do not depend on z (plies of one kind and
// the faces of one ply share them), and the stresses at z from them.
struct StressTerms {
  Vector3 q_eps0, q_kappa, q_alpha;  // Q eps0, Q kappa, Q alpha (zero without delta_t)
};
StressTerms stress_terms(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                         const Vector3& alpha, Real delta_t);
Vector3 laminate_axis_stresses(const StressTerms& terms, Real z, Real delta_t);

// A ply's stresses in material axes at the mid-surface z_mid:
//   sigma-xy(i) = (Q kappa)(i) z_mid - (Q alpha)(i) delta_t + (Q eps0)(i)   (one rounding)
//   sigma-12 = T(theta) sigma-xy,
// products by matrix_product. `alpha` (laminate axes) and `delta_t` remove the free
// thermal strain; zero for a purely elastic analysis.
Vector3 ply_stresses(const Matrix3& q_bar, const Matrix3& t, const Vector3& eps0,
                     const Vector3& kappa, Real z_mid, const Vector3& alpha = {0, 0, 0},
                     Real delta_t = 0);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_PLY_STRESSES_H_
