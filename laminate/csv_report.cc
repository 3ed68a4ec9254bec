#include "laminate/csv_report.h"

#include "laminate/report_text.h"

namespace laminate {

std::string csv_report(const clt::Laminate& laminate, std::span<const clt::LoadCase> load_cases,
                       const clt::Analysis& analysis) {
  std::string out =
      "case,ply,material,angle,face,z,eps_x,eps_y,gamma_xy,eps_1,eps_2,gamma_12,"
      "sigma_x,sigma_y,tau_xy,sigma_1,sigma_2,tau_12";
  if (analysis.with_strengths) {
    for (const clt::Criterion& c : clt::kCriteria) out += ",R_" + std::string(c.key);
  }
  out += '\n';
  for (std::size_t i = 0; i < analysis.cases.size(); ++i) {
    const clt::CaseResult& result = analysis.cases[i];
    const std::string name = csv_field(load_cases[i].name);
    for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
      const clt::Ply& ply = laminate.plies[k];
      const std::string ply_fields = std::to_string(k + 1) + "," +
                                     csv_field(laminate.materials[ply.material].name) + "," +
                                     shortest(ply.angle);
      for (int f = 0; f < clt::kFaceCount; ++f) {
        const clt::FaceResponse& face = result.plies[k].faces[f];
        out += name + "," + ply_fields + "," + std::string(face_name(static_cast<clt::Face>(f))) +
               "," + shortest(face.z);
        for (const clt::Vector3d* v :
             {&face.strain_xy, &face.strain_12, &face.stress_xy, &face.stress_12}) {
          for (double x : *v) out += "," + shortest(x);
        }
        if (analysis.with_strengths) {
          for (const clt::StrengthRatio& r : face.ratios) {
            out += "," + (r.value ? shortest(*r.value) : std::string("-"));
          }
        }
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace laminate
