// Analyses Kaw's graphite/epoxy [0/90]s laminate (0.125 mm plies) under Nx = 100 N/mm through
// the installed library, and prints its engineering constants and its first-ply failure by
// every criterion.
#include <cstdio>
#include <vector>

#include "clt/analysis.h"
#include "clt/layup_code.h"

// Stresses in MPa and lengths in mm make the resultants N/mm. The code "[0/90]s" stands for plies
// 0/90/90/0, 0.5 mm in all, so 100 N/mm is a mean stress of 200 MPa.
int main() {
  // MPa and mm.
  const clt::Material graphite{.name = "graphite/epoxy",
                               .lamina = {.e1 = 181000, .e2 = 10300, .nu12 = 0.28, .g12 = 7170},
                               .thickness = 0.125,
                               .strengths = clt::Strengths{1500, 1500, 40, 246, 68}};
  try {
    const clt::Laminate laminate = clt::laminate_from_code(graphite, "[0/90]s");
    const std::vector<clt::LoadCase> loads{{.name = "Nx", .resultants = {100, 0, 0, 0, 0, 0}}};
    const clt::Analysis a = clt::analyse(laminate, loads);
    const clt::LaminateConstants& c = a.stiffness.constants;
    std::printf("Ex %.0f  Ey %.0f  Gxy %.0f  nu_xy %.5f\n", c.ex, c.ey, c.gxy, c.nu_xy);
    const char* faces[] = {"bottom", "middle", "top"};
    for (std::size_t i = 0; i < clt::kCriterionCount; ++i) {
      // A criterion without a ratio is skipped. Index 0 is the sole load case; f.ply counts from
      // 1, hence the subtraction when its angle is looked up, and f.face indexes the names above.
      const clt::FirstPlyFailure& f = a.cases[0].first_ply_failure[i];
      if (!f.ratio) continue;
      std::printf("%-14s R = %.4f  ply %d (%g degrees) %s, %s\n",
                  std::string(clt::kCriteria[i].title).c_str(), *f.ratio, f.ply,
                  laminate.plies[f.ply - 1].angle, faces[f.face],
                  std::string(clt::failure_mode_name(f.mode)).c_str());
    }
  } catch (const clt::AnalysisError& e) {
    // Errors go to standard error with status 1, keeping standard output for results.
    std::fprintf(stderr, "laminate_example: %s\n", e.what());
    return 1;
  }
  return 0;
}
