#include "plate/run_plate.h"

#include "clt/laminate.h"
#include "clt/laminate_analysis.h"
#include "dialogue/profile.h"
#include "dialogue/response.h"
#include "plate/profile.h"

namespace plate {

static_assert(dialogue::keeps_a_ply_table(kProfile));

int run_plate(console::Console& console) {
  clt::Laminate laminate;
  dialogue::material_dialogue(console, laminate, kProfile);
  dialogue::layup_dialogue(console, laminate, kProfile);
  clt::LaminateAssembly assembly;
  clt::assemble_laminate(laminate, nullptr, 0, kProfile.face_weights, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, kProfile);
  console.stop();
  console.close();
  return 0;
}

}  // namespace plate
