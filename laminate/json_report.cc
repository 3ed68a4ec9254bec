#include "laminate/json_report.h"

#include <optional>
#include <span>

#include "laminate/report_text.h"

namespace laminate {
namespace {

std::string array(std::span<const double> values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += shortest(values[i]);
  }
  return out + "]";
}

std::string matrix(const clt::Matrix6d& m, const std::string& indent) {
  std::string out = "[\n";
  for (int i = 0; i < 6; ++i) {
    out += indent + "  " + array(m[i]) + (i < 5 ? ",\n" : "\n");
  }
  return out + indent + "]";
}

std::string ratio(const std::optional<double>& r) { return r ? shortest(*r) : "null"; }

std::string strength_ratios(const clt::StrengthRatios& r) {
  std::string out = "{";
  for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
    if (c) out += ", ";
    out += json_string(clt::kCriteria[c].key) + ": " + ratio(r[c].value);
  }
  return out + "}";
}

void write_case(std::string& out, const clt::Laminate& laminate, const clt::LoadCase& load,
                const clt::Analysis& analysis, std::size_t index) {
  const clt::CaseResult& result = analysis.cases[index];
  const clt::Vector6d& mid = result.midplane;
  out += "    {\n      \"name\": " + json_string(load.name) + ",\n";
  out += "      \"hygrothermal_loads\": " + array(result.hygrothermal) + ",\n";
  out += "      \"midplane\": {\"strains\": " + array(std::span(mid).first(3)) +
         ", \"curvatures\": " + array(std::span(mid).last(3)) + "},\n";
  out += "      \"plies\": [\n";
  for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
    const clt::Ply& ply = laminate.plies[k];
    const clt::PlyStiffness& layer = analysis.stiffness.plies[k];
    out += "        {\"ply\": " + std::to_string(k + 1) +
           ", \"material\": " + json_string(laminate.materials[ply.material].name) +
           ", \"angle\": " + shortest(ply.angle) + ", \"z_bottom\": " + shortest(layer.z_bottom) +
           ", \"z_top\": " + shortest(layer.z_top) + ",\n         \"faces\": {\n";
    for (int f = 0; f < clt::kFaceCount; ++f) {
      const clt::FaceResponse& face = result.plies[k].faces[f];
      out += "           " + json_string(face_name(static_cast<clt::Face>(f))) +
             ": {\"z\": " + shortest(face.z) + ", \"strain_xy\": " + array(face.strain_xy) +
             ", \"stress_xy\": " + array(face.stress_xy) +
             ", \"strain_12\": " + array(face.strain_12) +
             ", \"stress_12\": " + array(face.stress_12);
      if (analysis.with_strengths) {
        out += ",\n             \"strength_ratio\": " +
               strength_ratios(face.ratios);
      }
      out += f + 1 < clt::kFaceCount ? "},\n" : "}\n";
    }
    out += "         }}";
    out += k + 1 < laminate.plies.size() ? ",\n" : "\n";
  }
  out += "      ]";
  if (analysis.with_strengths) {
    out += ",\n      \"first_ply_failure\": {\n";
    for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
      const clt::FirstPlyFailure& f = result.first_ply_failure[c];
      out += "        " + json_string(clt::kCriteria[c].key) +
             ": {\"strength_ratio\": " + ratio(f.ratio) +
             ", \"ply\": " + (f.ratio ? std::to_string(f.ply) : "null") +
             ", \"face\": " + (f.ratio ? json_string(face_name(f.face)) : "null") + "}";
      out += c + 1 < clt::kCriterionCount ? ",\n" : "\n";
    }
    out += "      }";
  }
  out += "\n    }";
}

}  // namespace

std::string json_report(const clt::Laminate& laminate, std::span<const clt::LoadCase> load_cases,
                        const clt::Analysis& analysis) {
  const clt::LaminateStiffness& s = analysis.stiffness;
  const clt::LaminateConstants& e = s.constants;
  std::string out = "{\n  \"thickness\": " + shortest(s.thickness) + ",\n";
  out += "  \"engineering_constants\": {\"Ex\": " + shortest(e.ex) + ", \"Ey\": " + shortest(e.ey) +
         ", \"Gxy\": " + shortest(e.gxy) + ", \"nu_xy\": " + shortest(e.nu_xy) +
         ", \"nu_yx\": " + shortest(e.nu_yx) + ", \"Efx\": " + shortest(e.efx) +
         ", \"Efy\": " + shortest(e.efy) + "},\n";
  out += "  \"ABD\": " + matrix(s.abd, "  ") + ",\n";
  out += "  \"compliance\": " + matrix(s.compliance, "  ") + ",\n";
  out += "  \"load_cases\": [";
  for (std::size_t i = 0; i < analysis.cases.size(); ++i) {
    out += i ? ",\n" : "\n";
    write_case(out, laminate, load_cases[i], analysis, i);
  }
  out += analysis.cases.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace laminate
