#include "clt/properties.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace clt {
namespace {

// C [N_H; M_H] for a unit difference of the expansion `bar` selects (alpha or beta).
template <typename Expansion>
void free_response(const LaminateStiffness& s, Expansion bar, Vector3d& strain,
                   Vector3d& curvature) {
  Vector6d nh{};
  for (const PlyStiffness& p : s.plies) {
    const Vector3d& e = bar(p);
    const double dz = p.z_top - p.z_bottom;
    const double dz2 = (p.z_top * p.z_top - p.z_bottom * p.z_bottom) / 2;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      const double q = p.q_bar[i][0] * e[0] + p.q_bar[i][1] * e[1] + p.q_bar[i][2] * e[2];
      nh[i] += q * dz;
      if (!s.mirrored) nh[i + 3] += q * dz2;  // zero by the mirror
    }
  }
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    double v = 0;
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) v += s.compliance[i][j] * nh[j];
    (i < 3 ? strain[i] : curvature[i - 3]) = v;
  }
}

// The angle in [0, 180): plies at theta and theta + 180 are the same ply.
double half_turn(double angle) {
  double a = std::fmod(angle, 180.0);
  if (a < 0) a += 180;
  return a;
}

// Balanced when the plies off 0 and 90 degrees, as (material, thickness, angle), are the
// same multiset as the same plies at their opposite angles: then each can be paired with
// one of its own at the opposite angle.
bool balanced(const Laminate& laminate, PropertiesWorkspace& workspace) {
  std::vector<PropertiesWorkspace::PlyKey>& angles = workspace.angles;
  std::vector<PropertiesWorkspace::PlyKey>& opposites = workspace.opposites;
  angles.clear();
  opposites.clear();
  for (const Ply& p : laminate.plies) {
    const double a = half_turn(p.angle);
    if (a == 0 || a == 90) continue;
    angles.push_back({p.material, p.thickness, a});
    opposites.push_back({p.material, p.thickness, half_turn(-p.angle)});
  }
  std::sort(angles.begin(), angles.end());
  std::sort(opposites.begin(), opposites.end());
  return angles == opposites;
}

}  // namespace

LaminateProperties laminate_properties(const Laminate& laminate,
                                       const LaminateStiffness& stiffness) {
  PropertiesWorkspace workspace;
  return laminate_properties(laminate, stiffness, workspace);
}

LaminateProperties laminate_properties(const Laminate& laminate,
                                       const LaminateStiffness& stiffness,
                                       PropertiesWorkspace& workspace) {
  LaminateProperties p;
  free_response(stiffness, [](const PlyStiffness& s) -> const Vector3d& { return s.alpha_bar; },
                p.alpha, p.alpha_curvature);
  free_response(stiffness, [](const PlyStiffness& s) -> const Vector3d& { return s.beta_bar; },
                p.beta, p.beta_curvature);
  const Matrix6d& c = stiffness.compliance;
  p.nu_xy_flexural = -c[3][4] / c[3][3];
  p.nu_yx_flexural = -c[3][4] / c[4][4];
  p.symmetric = stiffness.mirrored;
  p.balanced = balanced(laminate, workspace);
  const Matrix6d& abd = stiffness.abd;
  const double d_scale = 1e-12 * std::max(abd[3][3], abd[4][4]);
  p.no_bending_twisting = std::abs(abd[3][5]) <= d_scale && std::abs(abd[4][5]) <= d_scale;
  return p;
}

}  // namespace clt
