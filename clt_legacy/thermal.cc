/*
 * Carries a ply's expansion into laminate axes, then adds its thermal loads to a column that
 * accumulates over calls.
 */
#include "clt_legacy/thermal.h"

#include "clt_legacy/ply.h"

namespace clt_legacy {

Vector3 expansion_in_laminate_axes(const Matrix3& p2, const Vector3& alpha) {
  return product(p2, alpha);
}

void add_thermal_resultants(const Matrix3& q_bar, const Vector3& alpha_bar, const PlyWeights& w,
                            Real delta_t, Real* load_column) {
  const Vector3 q = product(q_bar, alpha_bar);
  for (int i = 0; i < 3; ++i) {
    // q_i delta_t stays unrounded: it is formed inside each update.
    load_column[i] = stored(double(w.dz) * (double(q[i]) * delta_t) + load_column[i]);
    // A negative dz2 lowers the row: q_i = 6, delta_t = 10, dz2 = -0.25 turn 1 into -14.
    load_column[i + 3] = stored(double(w.dz2) * (double(q[i]) * delta_t) + load_column[i + 3]);
  }
}

}  // namespace clt_legacy
