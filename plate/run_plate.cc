#include "plate/run_plate.h"

#include "plate/laminate.h"
#include "plate/laminate_analysis.h"

namespace plate {

int run_plate(Console& console) {
  Laminate laminate;
  material_dialogue(console, laminate, kPlateCapacity.sets);
  layup_dialogue(console, laminate, kPlateCapacity.plies);
  LaminateAssembly assembly;
  assemble_laminate(laminate, nullptr, 0, FaceWeights::kProducts, assembly);
  write_laminate_reports(console, assembly, laminate, /*compliance_gap=*/false);
  console.stop();
  console.close();
  return 0;
}

}  // namespace plate
