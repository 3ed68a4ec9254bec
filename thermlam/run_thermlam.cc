#include "thermlam/run_thermlam.h"

#include "clt/laminate_analysis.h"
#include "clt/thermal.h"
#include "dialogue/ask.h"
#include "dialogue/laminate_dialogue.h"
#include "dialogue/response.h"

namespace thermlam {

using clt::Real;
using clt::Vector3;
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

int run_thermlam(Console& console) {
  console.write_empty();
  const Real delta_t = dialogue::ask_real(console, "input temperature difference: ");

  clt::Laminate laminate;
  clt::ExpansionTable expansion{};
  dialogue::material_dialogue(console, laminate, kThermlamCapacity.sets,
                              [&](int set) { expansion[set - 1] = read_expansion(console); });
  dialogue::layup_dialogue(console, laminate, kThermlamCapacity.plies);

  // The load column gathers the thermal resultants while the stiffness is built; the
  // typed loads are added to them. The cubes of the face weights are real powers.
  clt::LaminateAssembly assembly;
  clt::assemble_laminate(laminate, &expansion, delta_t, clt::FaceWeights::kRealPowers, assembly);
  dialogue::write_laminate_reports(console, assembly, laminate, /*compliance_gap=*/true);
  console.stop();
  console.close();
  return 0;
}

}  // namespace thermlam
