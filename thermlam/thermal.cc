/*
 * Reads the two expansion coefficients, turns an expansion vector into laminate axes and adds one
 * ply's thermal forces and moments to the load column.
 */
#include "thermlam/thermal.h"

#include "plate/ply.h"

namespace thermlam {

using plate::Real;
using plate::stored;

plate::Vector3 read_expansion(plate::Console& console) {
  console.write("enter alpha_1: ");
  const Real alpha_1 = console.read_real();
  console.write("enter alpha_2: ");
  const Real alpha_2 = console.read_real();
  return {alpha_1, alpha_2, 0};
}

plate::Vector3 expansion_in_laminate_axes(const plate::Matrix3& p2, const plate::Vector3& alpha) {
  return plate::product(p2, alpha);
}

// Adds to the six entries instead of setting them, so the column needs its starting values before
// the first ply. With `dz` 2, `q[0]` 3 and `delta_t` 10, entry 0 grows by 60.
void add_thermal_resultants(const plate::Matrix3& q_bar, const plate::Vector3& alpha_bar,
                            const plate::PlyWeights& w, Real delta_t, Real* load_column) {
  const plate::Vector3 q = plate::product(q_bar, alpha_bar);
  for (int i = 0; i < 3; ++i) {
    // q_i delta_t stays unrounded: it is formed inside each update.
    load_column[i] = stored(double(w.dz) * (double(q[i]) * delta_t) + load_column[i]);
    load_column[i + 3] = stored(double(w.dz2) * (double(q[i]) * delta_t) + load_column[i + 3]);
  }
}

}  // namespace thermlam
