/*
 * Turns a singular ply or laminate into an InputError whose text says where to look, with a
 * finiteness check on the ply matrices either side of the inversion test.
 */
#include "plate/analysis_checks.h"

#include <cstdio>

#include "plate/gauss_jordan.h"

namespace plate {

std::string describe_ply(const Laminate& laminate, int k) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%g", static_cast<double>(laminate.ply(k).angle));
  return "ply " + std::to_string(k) + " (material set " + std::to_string(laminate.ply(k).set) +
         ", angle " + angle + ")";
}

PlyMatrices checked_ply_matrices(const Laminate& laminate, int k) {
  const PlyMatrices p = ply_matrices(laminate.ply_set(k), laminate.ply(k).angle);
  // Tested before the status, because gauss_jordan does not report a NaN: its comparisons with NaN
  // are false, so the status can stay kSolved.
  require_finite(p.s_bar, "the compliance of " + describe_ply(laminate, k));
  if (p.status != kSolved) {
    throw InputError("the compliance of " + describe_ply(laminate, k) +
                     " is singular and has no inverse (check its Poisson ratio against "
                     "E1 and E2)");
  }
  // Must follow the status test, since a singular matrix leaves q_bar only partly reduced.
  require_finite(p.q_bar, "the stiffness of " + describe_ply(laminate, k));
  return p;
}

void refuse_singular_laminate(const Laminate& laminate) {
  std::string why = laminate.ply_count == 0
                        ? "the layup has no plies"
                        : "check for a zero total thickness or degenerate material constants";
  throw InputError("the laminate stiffness matrix is singular and has no inverse (" + why + ")");
}

}  // namespace plate
