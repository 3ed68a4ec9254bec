#include "plate/run_plate.h"

#include "clt/laminate.h"
#include "clt/laminate_analysis.h"
#include "dialogue/laminate_dialogue.h"
#include "dialogue/response.h"

namespace plate {

int run_plate(console::Console& console) {
  clt::Laminate laminate;
  dialogue::material_dialogue(console, laminate, clt::kPlateCapacity.sets);
  dialogue::layup_dialogue(console, laminate, clt::kPlateCapacity.plies);
  clt::LaminateAssembly assembly;
  clt::assemble_laminate(laminate, nullptr, 0, clt::FaceWeights::kProducts, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, /*compliance_gap=*/false);
  console.stop();
  console.close();
  return 0;
}

}  // namespace plate
