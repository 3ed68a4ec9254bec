// The elastic analysis and its reports for the programs that rebuild a ply's matrices on
// demand (clt_legacy::RebuiltPlies), whatever their inverse: the stiffness report, the compliance
// report, the load dialogue, the strain report and each ply's stresses. What an inversion's
// status means to the user (a pause, a library report, a refusal) is the program's: it is
// told of each status where the run meets it and may end the run there.
#ifndef DIALOGUE_REBUILT_ANALYSIS_H_
#define DIALOGUE_REBUILT_ANALYSIS_H_

#include <optional>
#include <string>

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/ply_stresses.h"
#include "clt_legacy/real.h"
#include "clt_legacy/rebuilt_plies.h"
#include "console/console.h"
#include "dialogue/profile.h"
#include "dialogue/response.h"

namespace dialogue {

// The elastic response the reports were written from.
struct ElasticResponse {
  clt_legacy::Matrix6 compliance;
  clt_legacy::Vector6 strains;  // midplane strains (engineering shear), then curvatures
};

// The program's side of the run, three calls, each returning false to end the run at
// once (after writing what ends it):
//   bool ply_inverted(int k, const clt_legacy::RebuiltPly<Status>& ply)
//     at ply k's visit in the assembly, before its contribution is added;
//   bool invert_stiffness(const clt_legacy::Matrix6& stiffness, clt_legacy::Matrix6& compliance)
//     after the stiffness report: inverts the laminate stiffness and answers for its status;
//   bool ply_revisited(int k, const Status& status)
//     before ply k's stress line.
// Each may throw InputError to refuse the laminate instead.
//
// The stiffness [A B; B D] is assembled with the profile's face weights and coupling and
// reported; its inverse reported; the loads asked and the strains written as compliance
// times loads; then each ply's mid-surface stresses in its material axes. Returns the
// compliance and strains, or nothing when the program ended the run. Throws InputError for
// a stiffness, compliance, strains or stresses out of the single-precision range.
template <typename Inverse, typename Program>
std::optional<ElasticResponse> report_rebuilt_analysis(console::Console& console,
                                                       const Profile& profile,
                                                       clt_legacy::RebuiltPlies<Inverse>& plies,
                                                       Program& program) {
  const clt_legacy::Laminate& laminate = plies.laminate();
  clt_legacy::Matrix6 stiffness;
  if (!clt_legacy::assemble_rebuilt_plies(
          plies, [&](int k, const auto& ply) { return program.ply_inverted(k, ply); },
          profile.face_weights, profile.coupling, stiffness)) {
    return std::nullopt;
  }
  clt_legacy::require_finite(stiffness, "the laminate stiffness matrix");
  write_matrix_report(console, kStiffnessHeading, matrix_row(profile), stiffness.data(), 6, true);

  ElasticResponse response;
  response.compliance = {};
  if (!program.invert_stiffness(stiffness, response.compliance)) return std::nullopt;
  clt_legacy::require_finite(response.compliance, "the laminate compliance matrix");
  write_matrix_report(console, kComplianceHeading, matrix_row(profile), response.compliance.data(),
                      6, profile.compliance_gap);

  response.strains = report_compliance_response(console, response.compliance);
  const clt_legacy::Vector6& e = response.strains;
  const clt_legacy::Vector3 eps0{e[0], e[1], e[2]};
  const clt_legacy::Vector3 kappa{e[3], e[4], e[5]};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto& ply = plies.ply(k);
    if (!program.ply_revisited(k, ply.status)) return std::nullopt;
    const clt_legacy::Vector3 stresses =
        clt_legacy::ply_stresses(ply.q_bar, ply.t, eps0, kappa, laminate.z_mid(k));
    if (!clt_legacy::all_finite(stresses)) {
      clt_legacy::require_finite(stresses,
                                 "the stresses of " + clt_legacy::describe_ply(laminate, k));
    }
    write_ply_stresses(console, k, stresses);
  }
  return response;
}

}  // namespace dialogue

#endif  // DIALOGUE_REBUILT_ANALYSIS_H_
