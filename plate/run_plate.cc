#include "plate/run_plate.h"

#include "plate/assembly.h"
#include "plate/laminate.h"
#include "plate/laminate_analysis.h"
#include "plate/response.h"

namespace plate {

int run_plate(Console& console) {
  Laminate laminate;
  material_dialogue(console, laminate, kPlateCapacity.sets);
  layup_dialogue(console, laminate, kPlateCapacity.plies);

  LaminateAssembly assembly;
  assemble_laminate(laminate, nullptr, 0, FaceWeights::kProducts, assembly);
  write_matrix_report(console, kStiffnessHeading, kMatrixRowWithD, assembly.stiffness(), 6, true);
  const Matrix6 compliance = laminate_compliance(assembly, laminate);
  write_matrix_report(console, kComplianceHeading, kMatrixRowWithD, compliance.data(), 6, false);

  const Vector6 strains = midplane_response(assembly, laminate, load_dialogue(console));
  write_strain_report(console, strains);
  write_stress_heading(console);
  for (int k = 1; k <= laminate.ply_count; ++k) {
    write_ply_stresses(console, k,
                       ply_stresses_at(assembly, laminate, k, strains, laminate.z_mid(k)).material_axes);
  }
  console.stop();
  console.close();
  return 0;
}

}  // namespace plate
