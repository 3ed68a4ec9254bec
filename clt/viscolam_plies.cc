#include "clt/viscolam_plies.h"

#include "clt/ply.h"

namespace clt {

namespace {

void invert_compliance(int& status, const Matrix3& compliance, Matrix3& stiffness) {
  // Inverting inf or nan would only spread them (or, for a row of nan, mistake it for a
  // zero row); the caller names the ply instead.
  if (!all_finite(compliance)) {
    status = kComplianceOutOfRange;
    return;
  }
  invert_matrix(status, compliance.data(), 3, 3, stiffness.data());
  if (status == kInverted && !all_finite(stiffness)) status = kInverseOutOfRange;
}

}  // namespace

void ply_stiffness_bar(int& status, const Laminate& laminate, int k, PlyWork& work,
                       Matrix3& q_bar) {
  const Real angle = laminate.ply(k).angle;
  stress_transform(angle, work.t);
  inverse_stress_transform(angle, work.t_inverse);
  ply_compliance(laminate.ply_set(k), work.s);
  work.s_bar = transformed_compliance_inner_first(work.s, work.t, work.t_inverse);
  invert_compliance(status, work.s_bar, q_bar);
}

void ply_stiffness(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q) {
  ply_compliance(laminate.ply_set(k), work.s);
  invert_compliance(status, work.s, q);
}

}  // namespace clt
