#include "plate/analysis_checks.h"

#include <cstdio>

namespace plate {

std::string describe_ply(const Laminate& laminate, int k) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%g", static_cast<double>(laminate.ply(k).angle));
  return "ply " + std::to_string(k) + " (material set " + std::to_string(laminate.ply(k).set) +
         ", angle " + angle + ")";
}

void refuse_singular_ply(const Laminate& laminate, int k) {
  throw InputError("the compliance of " + describe_ply(laminate, k) +
                   " cannot be inverted: it is singular (check the Poisson ratio against E1 "
                   "and E2) or its determinant lies below the single-precision range (check "
                   "the units of the moduli)");
}

void refuse_singular_laminate(const Laminate& laminate) {
  if (laminate.ply_count == 0) {
    throw InputError("the laminate stiffness matrix cannot be inverted: the layup has no plies");
  }
  throw InputError("the laminate stiffness matrix cannot be inverted: it is singular (a zero "
                   "total thickness or degenerate material constants) or its determinant lies "
                   "below the single-precision range (check the units)");
}

}  // namespace plate
