#include "plate/analysis_checks.h"

#include <cstdio>

namespace plate {

std::string describe_ply(const Laminate& laminate, int k) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%g", static_cast<double>(laminate.ply(k).angle));
  return "ply " + std::to_string(k) + " (material set " + std::to_string(laminate.ply(k).set) +
         ", angle " + angle + ")";
}

void refuse_singular_laminate(const Laminate& laminate) {
  std::string why = laminate.ply_count == 0
                        ? "the layup has no plies"
                        : "check for a zero total thickness or degenerate material constants";
  throw InputError("the laminate stiffness matrix is singular and has no inverse (" + why + ")");
}

}  // namespace plate
