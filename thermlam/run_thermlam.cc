#include "thermlam/run_thermlam.h"

#include "clt_legacy/laminate_analysis.h"
#include "clt_legacy/thermal.h"
#include "dialogue/ask.h"
#include "dialogue/profile.h"
#include "dialogue/response.h"
#include "thermlam/profile.h"

namespace thermlam {

using clt_legacy::Real;
using console::Console;

static_assert(dialogue::keeps_a_ply_table(kProfile));

int run_thermlam(Console& console) {
  dialogue::write_banner(console, kProfile);
  const Real delta_t = dialogue::ask_real(console, "input temperature difference: ");

  clt_legacy::Laminate laminate;
  clt_legacy::ExpansionTable expansion{};
  // The replies to alpha_1 and alpha_2: the set's expansion vector in material axes, the
  // shear component never asked.
  dialogue::material_dialogue(console, laminate, kProfile,
                              [&](int set, dialogue::ExtraReplies alpha) {
                                expansion[set - 1] = {alpha[0], alpha[1], 0};
                              });
  dialogue::layup_dialogue(console, laminate, kProfile);

  // The load column gathers the thermal resultants while the stiffness is built; the
  // typed loads are added to them.
  clt_legacy::LaminateAssembly assembly;
  clt_legacy::assemble_laminate(laminate, &expansion, delta_t, kProfile.face_weights, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, kProfile);
  dialogue::end_run(console, kProfile);
  return 0;
}

}  // namespace thermlam
