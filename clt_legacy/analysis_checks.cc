/*
 * Turns failed matrix calculations into InputError messages a user can act on.
 * checked_ply_matrices computes one ply's matrices and returns them only if they pass its tests;
 * the two refuse functions always throw, and the ply messages share describe_ply. No state is kept
 * between calls.
 */
#include "clt_legacy/analysis_checks.h"

#include <cstdio>

#include "clt_legacy/gauss_jordan.h"

namespace clt_legacy {

std::string shown(Real value) {
  // The longest finite text, such as "-3.40282e+38", takes 12 characters plus the terminator, so
  // 32 is ample.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string describe_ply(const Laminate& laminate, int k) {
  return "ply " + std::to_string(k) + " (material set " + std::to_string(laminate.ply(k).set) +
         ", angle " + shown(laminate.ply(k).angle) + ")";
}

void refuse_singular_ply(const Laminate& laminate, int k) {
  throw InputError("the compliance of " + describe_ply(laminate, k) +
                   " cannot be inverted: it is singular (check the Poisson ratio against E1 "
                   "and E2) or its determinant lies below the single-precision range (check "
                   "the units of the moduli)");
}

PlyMatrices checked_ply_matrices(const Laminate& laminate, int k) {
  const PlyMatrices p = ply_matrices(laminate.ply_set(k), laminate.ply(k).angle);
  // The messages are built only when a check fails.
  if (!all_finite(p.s_bar))
    require_finite(p.s_bar, "the compliance of " + describe_ply(laminate, k));
  // Tested after S-bar, so an overflowed compliance is reported as out of range, not as singular,
  // and before Q-bar, which depends on the inversion.
  if (p.status != kSolved) refuse_singular_ply(laminate, k);
  if (!all_finite(p.q_bar))
    require_finite(p.q_bar, "the stiffness of " + describe_ply(laminate, k));
  return p;
}

void refuse_singular_laminate(const Laminate& laminate) {
  // With no plies nothing is summed into the stiffness, so advice on units would mislead.
  if (laminate.ply_count == 0) {
    throw InputError("the laminate stiffness matrix cannot be inverted: the layup has no plies");
  }
  throw InputError(
      "the laminate stiffness matrix cannot be inverted: it is singular (a zero "
      "total thickness or degenerate material constants) or its determinant lies "
      "below the single-precision range (check the units)");
}

}  // namespace clt_legacy
