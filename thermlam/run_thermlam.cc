#include "thermlam/run_thermlam.h"

#include "plate/laminate_analysis.h"
#include "plate/thermal.h"

namespace thermlam {

using namespace plate;

namespace {

// "enter alpha_1: " and "enter alpha_2: " with their reads: the set's expansion vector
// (alpha_1, alpha_2, 0) in material axes, the shear component never asked.
Vector3 read_expansion(Console& console) {
  console.write("enter alpha_1: ");
  const Real alpha_1 = console.read_real();
  console.write("enter alpha_2: ");
  const Real alpha_2 = console.read_real();
  return {alpha_1, alpha_2, 0};
}

}  // namespace

int run_thermlam(Console& console) {
  console.write_empty();
  console.write("input temperature difference: ");
  const Real delta_t = console.read_real();

  Laminate laminate;
  ExpansionTable expansion{};
  material_dialogue(console, laminate, kThermlamCapacity.sets,
                    [&](int set) { expansion[set - 1] = read_expansion(console); });
  layup_dialogue(console, laminate, kThermlamCapacity.plies);

  // The load column gathers the thermal resultants while the stiffness is built; the
  // typed loads are added to them. The cubes of the face weights are real powers.
  LaminateAssembly assembly;
  assemble_laminate(laminate, &expansion, delta_t, FaceWeights::kRealPowers, assembly);
  write_laminate_reports(console, assembly, laminate, /*compliance_gap=*/true);
  console.stop();
  console.close();
  return 0;
}

}  // namespace thermlam
