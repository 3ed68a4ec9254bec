#include "clt_legacy/rebuilt_plies.h"

#include "clt_legacy/ply.h"

namespace clt_legacy {

int lu_stiffness(const Matrix3& compliance, Matrix3& stiffness) {
  // Inverting inf or nan would only spread them (or, for a row of nan, mistake it for a
  // zero row); the caller names the ply instead.
  if (!all_finite(compliance)) return kComplianceOutOfRange;
  int status = 0;
  invert_matrix(status, compliance.data(), 3, 3, stiffness.data());
  if (status == kInverted && !all_finite(stiffness)) status = kInverseOutOfRange;
  return status;
}

void transformed_ply_compliance(const Laminate& laminate, int k, PlyWork& work) {
  const Real angle = laminate.ply(k).angle;
  stress_transform(angle, work.t);
  inverse_stress_transform(angle, work.t_inverse);
  ply_compliance(laminate.ply_set(k), work.s);
  work.s_bar = transformed_compliance_inner_first(work.s, work.t, work.t_inverse);
}

void ply_stiffness_bar(int& status, const Laminate& laminate, int k, PlyWork& work,
                       Matrix3& q_bar) {
  transformed_ply_compliance(laminate, k, work);
  status = lu_stiffness(work.s_bar, q_bar);
}

void ply_stiffness(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q) {
  ply_compliance(laminate.ply_set(k), work.s);
  status = lu_stiffness(work.s, q);
}

}  // namespace clt_legacy
