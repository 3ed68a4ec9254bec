// Analyses a carbon/epoxy [0/90]s laminate under a force, a moment and a cool-down, and
// prints the midplane strains, the stresses at each ply's faces and the laminate's
// engineering constants.
#include <cstdio>
#include <vector>

#include "clt/double_analysis.h"

int main() {
  // MPa, per degree, mm.
  const clt::Lamina carbon{
      .e1 = 141000, .e2 = 9400, .nu12 = 0.3, .g12 = 4600, .alpha1 = -0.5e-6, .alpha2 = 30e-6};
  std::vector<clt::Layer> layers;
  for (double angle : {0.0, 90.0, 90.0, 0.0}) {
    layers.push_back({carbon, angle, 0.25});
  }
  clt::LoadCase load;
  load.resultants = {100, 0, 0, 10, 0, 0};  // N/mm and N mm/mm
  load.delta_t = -150;
  try {
    const clt::LaminateStiffness stiffness = clt::laminate_stiffness(layers);
    const clt::LoadResponse r = clt::laminate_response(stiffness, load);
    std::printf("eps-x %.4e  eps-y %.4e  gamma-xy %.4e\n", r.midplane[0], r.midplane[1],
                r.midplane[2]);
    for (std::size_t k = 0; k < r.layers.size(); ++k) {
      const auto& f = r.layers[k].faces;
      std::printf("ply %zu  sigma-1 bottom %9.3f  middle %9.3f  top %9.3f\n", k + 1,
                  f[clt::kBottom].stress_12[0], f[clt::kMiddle].stress_12[0],
                  f[clt::kTop].stress_12[0]);
    }
    const clt::LaminateConstants& c = stiffness.constants;
    std::printf("Ex %.1f  Ey %.1f  Gxy %.1f  nu-xy %.4f\n", c.ex, c.ey, c.gxy, c.nu_xy);
  } catch (const clt::AnalysisError& e) {
    std::fprintf(stderr, "laminate_example: %s\n", e.what());
    return 1;
  }
  return 0;
}
