/*
 * Runs one elastic analysis as a fixed sequence on one console: the dialogues fill the laminate,
 * the assembly is built from it, and the reports draw on both before the run is closed.
 */
#include "plate/run_plate.h"

#include "clt_legacy/laminate.h"
#include "clt_legacy/laminate_analysis.h"
#include "dialogue/profile.h"
#include "dialogue/response.h"
#include "plate/profile.h"

namespace plate {

static_assert(dialogue::keeps_a_ply_table(kProfile));

int run_plate(console::Console& console) {
  dialogue::write_banner(console, kProfile);
  clt_legacy::Laminate laminate;
  dialogue::material_dialogue(console, laminate, kProfile);
  dialogue::layup_dialogue(console, laminate, kProfile);
  clt_legacy::LaminateAssembly assembly;
  clt_legacy::assemble_laminate(laminate, nullptr, 0, kProfile.face_weights, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, kProfile);
  dialogue::end_run(console, kProfile);
  return 0;
}

}  // namespace plate
