#include "laminate/text_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "laminate/report_text.h"

namespace laminate {
namespace {

[[gnu::format(printf, 2, 3)]] void append(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// A number as shown to a person: the rounding residue of a quantity that is zero in theory
// (B of a symmetric laminate, shear in a cross-ply), under 1e-12 of `scale`, shows as 0.
// The JSON and CSV reports keep every value as computed.
double shown(double x, double scale) { return std::abs(x) <= 1e-12 * scale ? 0.0 : x; }

double largest(std::initializer_list<double> values) {
  double m = 0;
  for (double x : values) m = std::max(m, std::abs(x));
  return m;
}

// Entry (i, j) of a symmetric positive definite matrix is at most sqrt(m_ii m_jj), which
// also carries its units.
void matrix(std::string& out, const char* title, const clt::Matrix6d& m) {
  append(out, "%s\n", title);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      append(out, " %13.6g", shown(m[i][j], std::sqrt(m[i][i] * m[j][j])));
    }
    out += '\n';
  }
  out += '\n';
}

void triple(std::string& out, const char* label, const char* names, const double* v, double scale) {
  append(out, "  %-24s %-26s %13.6g %13.6g %13.6g\n", label, names, shown(v[0], scale),
         shown(v[1], scale), shown(v[2], scale));
}

// The scale of a force and moment pair (or strain and curvature): the larger of the
// first three and the last three times h/2.
double pair_scale(const clt::Vector6d& v, double h) {
  return std::max(largest({v[0], v[1], v[2]}), largest({v[3], v[4], v[5]}) * h / 2);
}

// The fibre angle as written, without trailing zeros.
std::string angle_text(double angle) { return shortest(angle); }

void write_case(std::string& out, const clt::Laminate& laminate, const clt::LoadCase& load,
                const clt::Analysis& analysis, std::size_t index) {
  const clt::CaseResult& result = analysis.cases[index];
  append(out, "Load case %zu: %s\n\n", index + 1, load.name.c_str());
  const double thickness = analysis.stiffness.thickness;
  const clt::Vector6d& n = load.resultants;
  triple(out, "force resultants", "Nx, Ny, Nxy", &n[0], 0);
  triple(out, "moment resultants", "Mx, My, Mxy", &n[3], 0);
  append(out, "  %-24s %-26s %13.6g\n", "temperature difference", "delta_T", load.delta_t);
  append(out, "  %-24s %-26s %13.6g\n", "moisture difference", "delta_C", load.delta_c);
  const clt::Vector6d& h = result.hygrothermal;
  triple(out, "hygrothermal forces", "NHx, NHy, NHxy", &h[0], pair_scale(h, thickness));
  triple(out, "hygrothermal moments", "MHx, MHy, MHxy", &h[3], pair_scale(h, thickness));
  const clt::Vector6d& mid = result.midplane;
  triple(out, "midplane strains", "eps_x, eps_y, gamma_xy", &mid[0], pair_scale(mid, thickness));
  triple(out, "curvatures", "kappa_x, kappa_y, kappa_xy", &mid[3], pair_scale(mid, thickness));
  out += '\n';

  double stress_scale = 0;
  for (const clt::PlyResponse& ply : result.plies) {
    for (const clt::FaceResponse& face : ply.faces) {
      stress_scale = std::max(stress_scale,
                              largest({face.stress_xy[0], face.stress_xy[1], face.stress_xy[2]}));
    }
  }

  out += "  Stresses (laminate axes x-y, material axes 1-2)\n";
  append(out, "  %4s  %-6s %13s %13s %13s %13s %13s %13s %13s\n", "ply", "face", "z", "sigma_x",
         "sigma_y", "tau_xy", "sigma_1", "sigma_2", "tau_12");
  for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
    for (int f = 0; f < clt::kFaceCount; ++f) {
      const clt::FaceResponse& face = result.plies[k].faces[f];
      append(out, "  %4zu  %-6s %13.6g %13.6g %13.6g %13.6g %13.6g %13.6g %13.6g\n", k + 1,
             std::string(face_name(static_cast<clt::Face>(f))).c_str(), shown(face.z, thickness),
             shown(face.stress_xy[0], stress_scale), shown(face.stress_xy[1], stress_scale),
             shown(face.stress_xy[2], stress_scale), shown(face.stress_12[0], stress_scale),
             shown(face.stress_12[1], stress_scale), shown(face.stress_12[2], stress_scale));
    }
  }
  out += '\n';
  if (!analysis.with_strengths) {
    out += "  No strength ratios: not every material of the laminate has all five strengths.\n\n";
    return;
  }

  out += "  Strength ratios (* the first ply to fail by the criterion; - never reached)\n";
  append(out, "  %4s  %-6s", "ply", "face");
  for (const clt::Criterion& c : clt::kCriteria) append(out, " %14s", std::string(c.title).c_str());
  out += '\n';
  for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
    for (int f = 0; f < clt::kFaceCount; ++f) {
      append(out, "  %4zu  %-6s", k + 1, std::string(face_name(static_cast<clt::Face>(f))).c_str());
      const clt::StrengthRatios& r = result.plies[k].faces[f].ratios;
      for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
        const clt::FirstPlyFailure& first = result.first_ply_failure[c];
        const bool marked = first.ratio && first.ply == static_cast<int>(k + 1) &&
                            first.face == static_cast<clt::Face>(f);
        if (r[c].value) {
          append(out, " %13.6g%c", *r[c].value, marked ? '*' : ' ');
        } else {
          append(out, " %13s ", "-");
        }
      }
      while (out.back() == ' ') out.pop_back();
      out += '\n';
    }
  }
  out += '\n';
  out += "  First ply failure\n";
  for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
    const clt::FirstPlyFailure& first = result.first_ply_failure[c];
    const std::string title(clt::kCriteria[c].title);
    if (!first.ratio) {
      append(out, "  %-14s never reached\n", title.c_str());
      continue;
    }
    const clt::Ply& ply = laminate.plies[static_cast<std::size_t>(first.ply - 1)];
    append(out, "  %-14s R = %-13.6g ply %d (%s, %s degrees), %s\n", title.c_str(), *first.ratio,
           first.ply, laminate.materials[ply.material].name.c_str(), angle_text(ply.angle).c_str(),
           std::string(face_name(first.face)).c_str());
  }
  out += '\n';
}

}  // namespace

std::string text_report(const clt::Laminate& laminate, std::span<const clt::LoadCase> load_cases,
                        const clt::Analysis& analysis) {
  const clt::LaminateStiffness& s = analysis.stiffness;
  std::string out;
  append(out, "Laminate: %zu plies, thickness %.6g\n\n", laminate.plies.size(), s.thickness);
  append(out, "  %4s  %-16s %10s %13s %13s %13s\n", "ply", "material", "angle", "thickness",
         "z bottom", "z top");
  for (std::size_t k = 0; k < laminate.plies.size(); ++k) {
    const clt::Ply& ply = laminate.plies[k];
    append(out, "  %4zu  %-16s %10s %13.6g %13.6g %13.6g\n", k + 1,
           laminate.materials[ply.material].name.c_str(), angle_text(ply.angle).c_str(), ply.thickness,
           shown(s.plies[k].z_bottom, s.thickness), shown(s.plies[k].z_top, s.thickness));
  }
  out += "  (ply 1 is the bottom ply; z from the midplane, positive up)\n\n";

  const clt::LaminateConstants& e = s.constants;
  out += "Engineering constants (from the compliance, coupling included)\n";
  append(out, "  Ex    = %13.6g   Ey    = %13.6g   Gxy = %13.6g\n", e.ex, e.ey, e.gxy);
  append(out, "  nu_xy = %13.6g   nu_yx = %13.6g\n", e.nu_xy, e.nu_yx);
  append(out, "  Efx   = %13.6g   Efy   = %13.6g   (flexural)\n\n", e.efx, e.efy);

  matrix(out, "Stiffness matrix [A B; B D]", s.abd);
  matrix(out, "Compliance matrix [A B; B D]^-1", s.compliance);

  if (load_cases.empty()) {
    out += "No load cases.\n";
  }
  for (std::size_t i = 0; i < load_cases.size(); ++i) {
    write_case(out, laminate, load_cases[i], analysis, i);
  }
  return out;
}

}  // namespace laminate
