#include "viscolam/viscolam_plies.h"

#include "plate/ply.h"

namespace viscolam {

namespace {

void invert_compliance(int& status, const Matrix3& compliance, Matrix3& stiffness,
                       const SingularPause& pause) {
  // Inverting inf or nan would only spread them (or, for a row of nan, mistake it for a
  // zero row); the caller names the ply instead.
  if (!plate::all_finite(compliance)) {
    status = kComplianceOutOfRange;
    return;
  }
  invert_matrix(status, compliance.data(), 3, 3, stiffness.data(), pause);
  if (status == kInverted && !plate::all_finite(stiffness)) status = kInverseOutOfRange;
}

}  // namespace

void ply_stiffness_bar(int& status, const plate::Laminate& laminate, int k, PlyWork& work,
                       Matrix3& q_bar, const SingularPause& pause) {
  const plate::Real angle = laminate.ply(k).angle;
  plate::stress_transform(angle, work.t);
  plate::inverse_stress_transform(angle, work.t_inverse);
  plate::ply_compliance(laminate.ply_set(k), work.s);
  work.s_bar = plate::transformed_compliance_inner_first(work.s, work.t, work.t_inverse);
  invert_compliance(status, work.s_bar, q_bar, pause);
}

void ply_stiffness(int& status, const plate::Laminate& laminate, int k, PlyWork& work, Matrix3& q,
                   const SingularPause& pause) {
  plate::ply_compliance(laminate.ply_set(k), work.s);
  invert_compliance(status, work.s, q, pause);
}

}  // namespace viscolam
