#include "laminate/file_analysis.h"

#include <cmath>

namespace laminate {

FileAnalysis analyse_input(const LaminateInput& input) {
  FileAnalysis a;
  for (const PlyInput& p : input.plies) {
    a.layers.push_back({input.materials[p.material].lamina, p.angle, p.thickness});
  }
  try {
    clt::laminate_stiffness(a.layers, a.stiffness);
  } catch (const clt::AnalysisError& e) {
    throw FileError(e.what(), input.laminate_at);
  }
  a.with_strengths = input.has_strengths();
  for (const LoadInput& load : input.load_cases) {
    CaseResult c;
    try {
      clt::laminate_response(a.stiffness, load.load, c.response);
    } catch (const clt::AnalysisError& e) {
      throw FileError("load case \"" + load.name + "\": " + e.what(), load.where);
    }
    if (a.with_strengths) {
      for (std::size_t k = 0; k < input.plies.size(); ++k) {
        const Material& m = input.materials[input.plies[k].material];
        for (const clt::FaceResponse& face : c.response.layers[k].faces) {
          const clt::StrengthRatios r =
              clt::strength_ratios(face.stress_12, m.lamina, *m.strengths);
          for (const auto& ratio : r) {
            if (ratio && !std::isfinite(*ratio)) {
              throw FileError("load case \"" + load.name + "\": a strength ratio is not finite",
                              load.where);
            }
          }
          c.ratios.push_back(r);
        }
      }
      for (int criterion = 0; criterion < clt::kCriterionCount; ++criterion) {
        c.first_ply_failure.push_back(
            clt::first_ply_failure(c.ratios, static_cast<clt::Criterion>(criterion)));
      }
    }
    a.cases.push_back(std::move(c));
  }
  return a;
}

}  // namespace laminate
