// The thermal additions to the laminate analysis: a ply's expansion in laminate axes and
// the thermal force and moment resultants that a uniform temperature difference adds to
// the load column.
#ifndef CLT_LEGACY_THERMAL_H_
#define CLT_LEGACY_THERMAL_H_

#include <array>

#include "clt_legacy/assembly.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"

namespace clt_legacy {

// Expansion table: set i's vector (alpha_1, alpha_2, 0) in material axes at [i - 1].
using ExpansionTable = std::array<Vector3, kSetTableSize>;

// alpha-bar = P2 alpha by the matrix product routine, with P2 = R T(-theta) R^-1 the map
// of engineering strains from material to laminate axes (ply_matrices):
// (c2 a1 + s2 a2, s2 a1 + c2 a2, 2cs (a1 - a2)), the shear term an engineering one.
Vector3 expansion_in_laminate_axes(const Matrix3& p2, const Vector3& alpha);

// Adds one ply's thermal resultants to `load_column` (rows 1-6 as load_column[0..5]),
// with q = Q-bar alpha-bar by the matrix product routine and the ply's own weights:
//   row i     += dz  (q_i delta_t)
//   row i + 3 += dz2 (q_i delta_t)      for i = 1..3,
// each update one expression rounded once when it is stored.
void add_thermal_resultants(const Matrix3& q_bar, const Vector3& alpha_bar, const PlyWeights& w,
                            Real delta_t, Real* load_column);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_THERMAL_H_
