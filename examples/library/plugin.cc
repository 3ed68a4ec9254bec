// A shared object over the installed static library (as a Python extension would be): the
// first-ply failure ratio of a laminate by Tsai-Wu, behind a plain C function.
#include "clt/analysis.h"
#include "clt/layup_code.h"

extern "C" double laminate_plugin_tsai_wu(double nx) {
  const clt::Material graphite{"graphite/epoxy", {181000, 10300, 0.28, 7170}, 0.125,
                               clt::Strengths{1500, 1500, 40, 246, 68}};
  const clt::LoadCase load{"Nx", {nx, 0, 0, 0, 0, 0}};
  const clt::Analysis a =
      clt::analyse(clt::laminate_from_code(graphite, "[0/90]s"), std::span(&load, 1));
  return a.cases[0].first_ply_failure[*clt::criterion_index("tsai_wu")].ratio.value_or(0);
}
