/*
 * Turns midplane strains and curvatures into ply stresses; each route passes through the
 * StressTerms overload, so one-call results and those from shared products round alike.
 */
#include "clt_legacy/ply_stresses.h"

#include "clt_legacy/ply.h"

namespace clt_legacy {

Vector3 ply_stresses(const Matrix3& q_bar, const Matrix3& t, const Vector3& eps0,
                     const Vector3& kappa, Real z_mid, const Vector3& alpha, Real delta_t) {
  // q_bar and t must belong to the same ply angle; t rotates stresses already rounded to float.
  return product(t, laminate_axis_stresses(q_bar, eps0, kappa, z_mid, alpha, delta_t));
}

StressTerms stress_terms(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                         const Vector3& alpha, Real delta_t) {
  // Without a temperature difference the thermal term is a zero and its product is not
  // needed: a - 0 + b is a + b.
  return {product(q_bar, eps0), product(q_bar, kappa),
          delta_t == 0 ? Vector3{0, 0, 0} : product(q_bar, alpha)};
}

// delta_t must be the one the terms were built with: terms made with 0 hold a zero q_alpha, so a
// nonzero value here would add no thermal part.
Vector3 laminate_axis_stresses(const StressTerms& terms, Real z, Real delta_t) {
  Vector3 sigma_xy;
  for (int i = 0; i < 3; ++i) {
    // Each float product is exact in double, e.g. 2 * 0.5 - 3 * 10 + 100 = 71.
    sigma_xy[i] =
        stored(double(terms.q_kappa[i]) * z - double(terms.q_alpha[i]) * delta_t + terms.q_eps0[i]);
  }
  return sigma_xy;
}

Vector3 laminate_axis_stresses(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                               Real z, const Vector3& alpha, Real delta_t) {
  return laminate_axis_stresses(stress_terms(q_bar, eps0, kappa, alpha, delta_t), z, delta_t);
}

}  // namespace clt_legacy
