// Analyses a carbon/epoxy [0/90/0/90] laminate under a force, a moment and a cool-down, and
// prints the midplane strains, the stresses at each ply's faces and the laminate's
// engineering constants.
#include <cstdio>
#include <vector>

#include "clt/error.h"
#include "clt/laminate_analysis.h"

int main() {
  const clt::MaterialSet carbon{141000, 9400, 0.3f, 4600, 0.25f};  // MPa, mm
  std::vector<clt::PlyDefinition> plies;
  for (float angle : {0.0f, 90.0f, 0.0f, 90.0f}) {
    plies.push_back({carbon, angle, -0.5e-6f, 30e-6f});
  }
  const clt::Vector6 loads{100, 0, 0, 10, 0, 0};  // N/mm and N mm/mm
  try {
    const clt::LaminateResult r = clt::analyse_laminate(plies, loads, -150);
    std::printf("eps-x %.4e  eps-y %.4e  gamma-xy %.4e\n", r.strains[0], r.strains[1],
                r.strains[2]);
    for (std::size_t k = 0; k < r.plies.size(); ++k) {
      const auto& p = r.plies[k];
      std::printf("ply %zu  sigma-1 bottom %9.3f  middle %9.3f  top %9.3f\n", k + 1,
                  p.bottom.material_axes[0], p.middle.material_axes[0], p.top.material_axes[0]);
    }
    std::printf("Ex %.1f  Ey %.1f  Gxy %.1f  nu-xy %.4f\n", r.constants.ex, r.constants.ey,
                r.constants.gxy, r.constants.nu_xy);
  } catch (const clt::InputError& e) {
    std::fprintf(stderr, "laminate_example: %s\n", e.what());
    return 1;
  }
  return 0;
}
