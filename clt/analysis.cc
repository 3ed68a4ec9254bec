#include "clt/analysis.h"

#include "clt/mixed_load.h"

#include <cmath>
#include <string>

namespace clt {

FirstPlyFailure first_ply_failure(std::span<const PlyResponse> plies, std::size_t criterion) {
  std::optional<double> least;
  for (const PlyResponse& ply : plies) {
    for (const FaceResponse& face : ply.faces) {
      const std::optional<double>& r = face.ratios[criterion].value;
      if (r && (!least || *r < *least)) least = r;
    }
  }
  FirstPlyFailure result;
  if (!least) return result;
  const double bound = *least + 1e-9 * *least;
  for (std::size_t k = 0; k < plies.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const StrengthRatio& r = plies[k].faces[f].ratios[criterion];
      if (r.value && *r.value <= bound) {
        result.ratio = least;
        result.ply = static_cast<int>(k) + 1;
        result.face = static_cast<Face>(f);
        result.mode = r.mode;
        return result;
      }
    }
  }
  return result;
}

Analysis analyse(const Laminate& laminate, std::span<const LoadCase> load_cases) {
  Analysis a;
  laminate_stiffness(laminate, a.stiffness);
  a.properties = laminate_properties(laminate, a.stiffness);
  a.with_strengths = laminate.has_strengths();
  // The criteria's constants once per material that a ply uses.
  std::vector<CriterionConstants> constants;
  if (a.with_strengths) {
    constants.resize(laminate.materials.size());
    for (std::size_t i = 0; i < laminate.materials.size(); ++i) {
      const Material& m = laminate.materials[i];
      if (m.strengths) constants[i] = criterion_constants(m.lamina, *m.strengths);
    }
  }
  a.cases.resize(load_cases.size());
  for (std::size_t i = 0; i < load_cases.size(); ++i) {
    const LoadCase& load = load_cases[i];
    const auto refuse = [&](const std::string& what,
                            AnalysisError::Kind kind = AnalysisError::Kind::kNotFinite) {
      throw AnalysisError(kind, "load case \"" + load.name + "\": " + what, i);
    };
    CaseResult& c = a.cases[i];
    try {
      c.resultants = applied_resultants(a.stiffness, load);
      if (c.resultants == load.resultants) {
        laminate_response(a.stiffness, load, c);
      } else {
        LoadCase applied = load;
        applied.resultants = c.resultants;
        applied.prescribed = {};
        laminate_response(a.stiffness, applied, c);
      }
    } catch (const AnalysisError& e) {
      refuse(e.what(), e.kind());
    }
    if (!a.with_strengths) continue;
    for (std::size_t k = 0; k < c.plies.size(); ++k) {
      const CriterionConstants& cc = constants[laminate.plies[k].material];
      for (FaceResponse& face : c.plies[k].faces) {
        face.ratios = strength_ratios(face.stress_12, cc);
        for (const StrengthRatio& r : face.ratios) {
          if (r.value && !std::isfinite(*r.value)) refuse("a strength ratio is not finite");
        }
      }
    }
    for (std::size_t criterion = 0; criterion < kCriterionCount; ++criterion) {
      c.first_ply_failure[criterion] = first_ply_failure(c.plies, criterion);
    }
  }
  return a;
}

}  // namespace clt
