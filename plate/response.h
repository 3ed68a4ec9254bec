// The load response: the load dialogue, the strain report, and each ply's stresses at
// its mid-surface in its own material axes.
#ifndef PLATE_RESPONSE_H_
#define PLATE_RESPONSE_H_

#include "plate/console.h"
#include "plate/real.h"

namespace plate {

// The load dialogue: an empty write, "input tractions and moments...", an empty write,
// then Nx, Ny, Nxy, Mx, My, Mxy, each prompted and read.
Vector6 load_dialogue(Console& console);

// The load dialogue, then the strains and curvatures as the compliance (6 x 6) times the
// loads, each partial sum rounded; refused (InputError) out of the single-precision range,
// else written with the strain report, followed by the stresses heading.
Vector6 report_compliance_response(Console& console, const Matrix6& compliance);

// The strain report of (eps-xx, eps-yy, eps-xy, kappa-xx, kappa-yy, kappa-xy).
void write_strain_report(Console& console, const Vector6& strains);
// The stresses heading, and one ply line (ply number, sigma-1, sigma-2, sigma-12).
void write_stress_heading(Console& console);
void write_ply_stresses(Console& console, int ply, const Vector3& stresses);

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

}  // namespace plate

#endif  // PLATE_RESPONSE_H_
