#include "plate/run_plate.h"

#include <array>

#include "plate/analysis_checks.h"
#include "plate/assembly.h"
#include "plate/gauss_jordan.h"
#include "plate/laminate.h"
#include "plate/ply.h"
#include "plate/response.h"

namespace plate {

int run_plate(Console& console) {
  Laminate laminate;
  material_dialogue(console, laminate, kPlateCapacity.sets);
  layup_dialogue(console, laminate, kPlateCapacity.plies);

  // Columns 1-6: the laminate stiffness matrix; column 7: the load column.
  std::array<Real, 6 * 7> augmented{};
  std::array<Matrix3, kMaxPlies> q_bars;
  std::array<Matrix3, kMaxPlies> transforms;
  int status = 0;
  int pivots[6];
  Real det = 0;

  for (int k = 1; k <= laminate.ply_count; ++k) {
    const PlyMatrices p = checked_ply_matrices(laminate, k);
    q_bars[k - 1] = p.q_bar;
    transforms[k - 1] = p.t;
    assemble_ply(p.q_bar, ply_weights(laminate.z_bottom(k), laminate.z_top(k)),
                 augmented.data(), 6);
  }
  require_finite(augmented, "the laminate stiffness matrix");
  write_matrix_report(console, kStiffnessHeading, kMatrixRowWithD, augmented.data(), 6, true);

  Matrix6 compliance;
  std::copy(augmented.begin(), augmented.begin() + 36, compliance.begin());
  gauss_jordan(status, 6, 6, compliance.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  require_finite(compliance, "the laminate compliance matrix");
  write_matrix_report(console, kComplianceHeading, kMatrixRowWithD, compliance.data(), 6, false);

  const Vector6 loads = load_dialogue(console);
  std::copy(loads.begin(), loads.end(), augmented.begin() + 36);
  gauss_jordan(status, 6, 7, augmented.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  Vector6 strains;
  std::copy(augmented.begin() + 36, augmented.end(), strains.begin());
  require_finite(strains, "the midplane strains and curvatures");
  write_strain_report(console, strains);

  write_stress_heading(console);
  const Vector3 eps0{strains[0], strains[1], strains[2]};
  const Vector3 kappa{strains[3], strains[4], strains[5]};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const Vector3 stresses =
        ply_stresses(q_bars[k - 1], transforms[k - 1], eps0, kappa, laminate.z_mid(k));
    require_finite(stresses, "the stresses of " + describe_ply(laminate, k));
    write_ply_stresses(console, k, stresses);
  }
  console.stop();
  console.close();
  return 0;
}

}  // namespace plate
