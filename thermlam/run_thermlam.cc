#include "thermlam/run_thermlam.h"

#include "clt_legacy/laminate_analysis.h"
#include "clt_legacy/thermal.h"
#include "dialogue/ask.h"
#include "dialogue/profile.h"
#include "dialogue/response.h"
#include "thermlam/profile.h"

namespace thermlam {

using clt_legacy::Real;
using clt_legacy::Vector3;
using console::Console;

namespace {

// "enter alpha_1: " and "enter alpha_2: " with their reads: the set's expansion vector
// (alpha_1, alpha_2, 0) in material axes, the shear component never asked.
Vector3 read_expansion(Console& console) {
  const Real alpha_1 = dialogue::ask_real(console, "enter alpha_1: ");
  const Real alpha_2 = dialogue::ask_real(console, "enter alpha_2: ");
  return {alpha_1, alpha_2, 0};
}

}  // namespace

static_assert(dialogue::keeps_a_ply_table(kProfile));

int run_thermlam(Console& console) {
  console.write_empty();
  const Real delta_t = dialogue::ask_real(console, "input temperature difference: ");

  clt_legacy::Laminate laminate;
  clt_legacy::ExpansionTable expansion{};
  dialogue::material_dialogue(console, laminate, kProfile,
                              [&](int set) { expansion[set - 1] = read_expansion(console); });
  dialogue::layup_dialogue(console, laminate, kProfile);

  // The load column gathers the thermal resultants while the stiffness is built; the
  // typed loads are added to them.
  clt_legacy::LaminateAssembly assembly;
  clt_legacy::assemble_laminate(laminate, &expansion, delta_t, kProfile.face_weights, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, kProfile);
  console.stop();
  console.close();
  return 0;
}

}  // namespace thermlam
