#include "laminate/csv_report.h"

#include "laminate/report_text.h"

namespace laminate {

std::string csv_report(const LaminateInput& input, const FileAnalysis& analysis) {
  std::string out =
      "case,ply,material,angle,face,z,eps_x,eps_y,gamma_xy,eps_1,eps_2,gamma_12,"
      "sigma_x,sigma_y,tau_xy,sigma_1,sigma_2,tau_12";
  if (analysis.with_strengths) {
    for (int c = 0; c < clt::kCriterionCount; ++c) {
      out += ",R_" + std::string(criterion_key(static_cast<clt::Criterion>(c)));
    }
  }
  out += '\n';
  for (std::size_t i = 0; i < analysis.cases.size(); ++i) {
    const CaseResult& result = analysis.cases[i];
    const std::string name = csv_field(input.load_cases[i].name);
    for (std::size_t k = 0; k < input.plies.size(); ++k) {
      const PlyInput& ply = input.plies[k];
      const std::string ply_fields = std::to_string(k + 1) + "," +
                                     csv_field(input.materials[ply.material].name) + "," +
                                     shortest(ply.angle);
      for (int f = 0; f < clt::kFaceCount; ++f) {
        const clt::FaceResponse& face = result.response.layers[k].faces[f];
        out += name + "," + ply_fields + "," + std::string(face_name(static_cast<clt::Face>(f))) +
               "," + shortest(face.z);
        for (const clt::Vector3d* v :
             {&face.strain_xy, &face.strain_12, &face.stress_xy, &face.stress_12}) {
          for (double x : *v) out += "," + shortest(x);
        }
        if (analysis.with_strengths) {
          for (const auto& r : result.ratios[k * clt::kFaceCount + f]) {
            out += "," + (r ? shortest(*r) : std::string("-"));
          }
        }
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace laminate
