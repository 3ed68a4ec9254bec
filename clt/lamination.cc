#include "clt/lamination.h"

#include <cmath>
#include <numbers>

namespace clt {
namespace {

// The loops below have small fixed trip counts (3 or 6). At -O2, and without the vectorizer
// (the project's options), GCC keeps them rolled, and their control then costs about as much
// as their arithmetic; the unroll pragmas remove it (the operations and their order are
// unchanged, so are the results).

// A sum is infinite or NaN when any term is (or when finite terms overflow, which only
// values near the end of the double range can do): one addition per value instead of a
// classification.
double sum(const Vector3d& v) { return v[0] + v[1] + v[2]; }
double sum(const Vector6d& v) { return (v[0] + v[1] + v[2]) + (v[3] + v[4] + v[5]); }

template <std::size_t N>
bool all_finite(const std::array<std::array<double, N>, N>& m) {
  double total = 0;
  for (const auto& row : m) total += sum(row);
  return std::isfinite(total);
}

// cos and sin of an angle in degrees; whole quarter turns give exact values, so that a
// cross-ply laminate has no rounding residue where theory has zeros.
// The angle is first reduced modulo 360 (fmod is exact), so that a large angle keeps its
// orientation: its product with pi/180 would carry the rounding error of the whole angle.
// (An angle within (-360, 360), as usual, is its own remainder: no call.)
void direction_cosines(double angle_degrees, double& c, double& s) {
  if (!(std::abs(angle_degrees) < 360)) angle_degrees = std::fmod(angle_degrees, 360.0);
  const double quarters = angle_degrees / 90;  // exact when the angle is a whole multiple
  if (std::abs(quarters) < 1e15 &&
      quarters == static_cast<double>(static_cast<long long>(quarters))) {
    switch (static_cast<long long>(quarters) & 3) {  // two's complement: -1 & 3 == 3
      case 0:
        c = 1, s = 0;
        return;
      case 1:
        c = 0, s = 1;
        return;
      case 2:
        c = -1, s = 0;
        return;
      default:
        c = 0, s = -1;
        return;
    }
  }
  const double theta = angle_degrees * (std::numbers::pi / 180.0);
  c = std::cos(theta);
  s = std::sin(theta);
}

// In-place Cholesky factor of the symmetric 6 x 6 `a` (lower triangle read and written),
// then the inverse written into `inverse`. A pivot that is not positive, or that has lost
// all but 1e-12 of its diagonal entry to elimination, makes the laminate singular.
void invert_symmetric(const Matrix6d& a, Matrix6d& inverse) {
  // Divisions cost as much as the rest of a 6 x 6 inversion together: each pivot's
  // reciprocal is formed once and multiplied.
  Matrix6d l{};
  Vector6d inverse_pivot{};
#pragma GCC unroll 6
  for (int j = 0; j < 6; ++j) {
    double d = a[j][j];
#pragma GCC unroll 6
    for (int k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    if (!(d > 1e-12 * a[j][j])) {
      throw AnalysisError(AnalysisError::Kind::kSingularLaminate,
                          "the laminate stiffness matrix [A B; B D] is singular");
    }
    l[j][j] = std::sqrt(d);
    inverse_pivot[j] = 1.0 / l[j][j];
#pragma GCC unroll 6
    for (int i = j + 1; i < 6; ++i) {
      double v = a[i][j];
#pragma GCC unroll 6
      for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      l[i][j] = v * inverse_pivot[j];
    }
  }
  // L^-1, lower triangular, by forward substitution on the columns of the identity.
  Matrix6d li{};
#pragma GCC unroll 6
  for (int j = 0; j < 6; ++j) {
    li[j][j] = inverse_pivot[j];
#pragma GCC unroll 6
    for (int i = j + 1; i < 6; ++i) {
      double v = 0;
#pragma GCC unroll 6
      for (int k = j; k < i; ++k) v -= l[i][k] * li[k][j];
      li[i][j] = v * inverse_pivot[i];
    }
  }
// A^-1 = L^-T L^-1, formed once per entry pair so that it is exactly symmetric.
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
#pragma GCC unroll 6
    for (int j = 0; j <= i; ++j) {
      double v = 0;
#pragma GCC unroll 6
      for (int k = i; k < 6; ++k) v += li[k][i] * li[k][j];
      inverse[i][j] = v;
      inverse[j][i] = v;
    }
  }
}

bool same_lamina(const Lamina& a, const Lamina& b) {
  return a.e1 == b.e1 && a.e2 == b.e2 && a.nu12 == b.nu12 && a.g12 == b.g12;
}

// The small products below are inlined into the loops over plies: as calls (GCC leaves them
// out of line in the long analysis) their arguments and results go through memory, and that
// costs more than their arithmetic.
[[gnu::always_inline]] inline Vector3d times(const Matrix3d& m, const Vector3d& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Q e for the reduced stiffness Q of a lamina in its material axes (Q13 = Q23 = 0).
[[gnu::always_inline]] inline Vector3d material_stress(const Matrix3d& q, const Vector3d& e) {
  return {q[0][0] * e[0] + q[0][1] * e[1], q[1][0] * e[0] + q[1][1] * e[1], q[2][2] * e[2]};
}

Vector3d expansion_to_laminate(double c, double s, double e1, double e2) {
  return {e1 * c * c + e2 * s * s, e1 * s * s + e2 * c * c, 2 * c * s * (e1 - e2)};
}

// strain_to_material, inlined.
[[gnu::always_inline]] inline Vector3d material_strain(double c, double s, const Vector3d& v) {
  const double c2 = c * c, s2 = s * s, cs = c * s;
  return {c2 * v[0] + s2 * v[1] + cs * v[2], s2 * v[0] + c2 * v[1] - cs * v[2],
          2 * cs * (v[1] - v[0]) + (c2 - s2) * v[2]};
}

[[noreturn]] void throw_not_finite(const std::string& what) {
  throw AnalysisError(AnalysisError::Kind::kNotFinite, what + " is not finite");
}


}  // namespace

Matrix3d rotated_stiffness(const Matrix3d& q, double c, double s) {
  const double c2 = c * c, s2 = s * s, cs = c * s;
  const double c4 = c2 * c2, s4 = s2 * s2, c2s2 = c2 * s2;
  const double q11 = q[0][0], q12 = q[0][1], q22 = q[1][1], q66 = q[2][2];
  Matrix3d qb{};
  qb[0][0] = q11 * c4 + 2 * (q12 + 2 * q66) * c2s2 + q22 * s4;
  qb[1][1] = q11 * s4 + 2 * (q12 + 2 * q66) * c2s2 + q22 * c4;
  qb[0][1] = qb[1][0] = (q11 + q22 - 4 * q66) * c2s2 + q12 * (c4 + s4);
  qb[2][2] = (q11 + q22 - 2 * q12 - 2 * q66) * c2s2 + q66 * (c4 + s4);
  qb[0][2] = qb[2][0] = (q11 - q12 - 2 * q66) * c2 * cs - (q22 - q12 - 2 * q66) * s2 * cs;
  qb[1][2] = qb[2][1] = (q11 - q12 - 2 * q66) * s2 * cs - (q22 - q12 - 2 * q66) * c2 * cs;
  return qb;
}

Matrix3d reduced_stiffness(const Lamina& m) {
  const bool valid = std::isfinite(m.e1) && std::isfinite(m.e2) && std::isfinite(m.g12) &&
                     std::isfinite(m.nu12) && m.e1 > 0 && m.e2 > 0 && m.g12 > 0 &&
                     m.nu12 * m.nu12 * m.e2 < m.e1;
  if (!valid) {
    throw AnalysisError(AnalysisError::Kind::kInvalidPly,
                        "a ply stiffness is not positive definite (E1, E2 and G12 must be "
                        "positive and nu12^2 < E1/E2)");
  }
  const double nu21 = m.nu12 * m.e2 / m.e1;
  const double denominator = 1 - m.nu12 * nu21;
  Matrix3d q{};
  q[0][0] = m.e1 / denominator;
  q[0][1] = q[1][0] = m.nu12 * m.e2 / denominator;
  q[1][1] = m.e2 / denominator;
  q[2][2] = m.g12;
  return q;
}

Matrix3d lamina_compliance(const Lamina& m) {
  Matrix3d s{};
  s[0][0] = 1 / m.e1;
  s[0][1] = s[1][0] = -m.nu12 / m.e1;
  s[1][1] = 1 / m.e2;
  s[2][2] = 1 / m.g12;
  return s;
}

Matrix3d transformed_stiffness(const Matrix3d& q, double angle_degrees) {
  double c, s;
  direction_cosines(angle_degrees, c, s);
  return rotated_stiffness(q, c, s);
}

Vector3d stress_to_material(double c, double s, const Vector3d& v) {
  const double c2 = c * c, s2 = s * s, cs = c * s;
  return {c2 * v[0] + s2 * v[1] + 2 * cs * v[2], s2 * v[0] + c2 * v[1] - 2 * cs * v[2],
          cs * (v[1] - v[0]) + (c2 - s2) * v[2]};
}

Vector3d strain_to_material(double c, double s, const Vector3d& v) {
  return material_strain(c, s, v);
}

void laminate_stiffness(const Laminate& laminate, LaminateStiffness& out) {
  const std::vector<Ply>& plies = laminate.plies;
  if (plies.empty()) {
    throw AnalysisError(AnalysisError::Kind::kNoPlies, "the laminate has no plies");
  }
  double h = 0;
  for (const Ply& ply : plies) {
    if (ply.material >= laminate.materials.size()) {
      throw AnalysisError(AnalysisError::Kind::kInvalidPly, "a ply names no material");
    }
    if (!(ply.thickness > 0) || !std::isfinite(ply.thickness)) {
      throw AnalysisError(AnalysisError::Kind::kInvalidPly,
                          "a ply thickness is not a positive finite number");
    }
    if (!std::isfinite(ply.angle)) {
      throw AnalysisError(AnalysisError::Kind::kInvalidPly, "a ply angle is not finite");
    }
    h += ply.thickness;
  }
  if (!std::isfinite(h)) throw_not_finite("the laminate thickness");
  out.thickness = h;
  const std::size_t n = plies.size();
  out.mirrored = true;
  for (std::size_t k = 0; k < n / 2 && out.mirrored; ++k) {
    const Ply& a = plies[k];
    const Ply& b = plies[n - 1 - k];
    out.mirrored = a.material == b.material && a.angle == b.angle && a.thickness == b.thickness;
  }
  out.plies.resize(n);
  Matrix6d& abd = out.abd;
  abd = {};
  double z = -h / 2;
  for (std::size_t k = 0; k < plies.size(); ++k) {
    const Ply& ply = plies[k];
    const Lamina& m = laminate.materials[ply.material].lamina;
    PlyStiffness& ls = out.plies[k];
    // Neighbouring plies of one material (the usual stacking) share Q, and a ply at the
    // same angle as the one below, or at its opposite (the +-theta pairs), shares its
    // direction cosines: cos is even and sin odd, so -theta gives (c, -s) exactly, and
    // Q-bar then differs only in the sign of its 16 and 26 terms (odd in s).
    const PlyStiffness* below = k > 0 ? &out.plies[k - 1] : nullptr;
    const bool same_material =
        below && same_lamina(m, laminate.materials[plies[k - 1].material].lamina);
    const bool same_angle = below && ply.angle == plies[k - 1].angle;
    const bool opposite_angle = below && !same_angle && ply.angle == -plies[k - 1].angle;
    ls.q = same_material ? below->q : reduced_stiffness(m);
    if (same_angle || opposite_angle) {
      ls.c = below->c;
      ls.s = same_angle ? below->s : -below->s;
    } else {
      direction_cosines(ply.angle, ls.c, ls.s);
    }
    if (same_material && (same_angle || opposite_angle)) {
      ls.q_bar = below->q_bar;
      if (opposite_angle) {
        for (int i = 0; i < 2; ++i) ls.q_bar[i][2] = ls.q_bar[2][i] = -ls.q_bar[i][2];
      }
    } else {
      ls.q_bar = rotated_stiffness(ls.q, ls.c, ls.s);
    }
    ls.alpha_bar = m.alpha1 == 0 && m.alpha2 == 0
                       ? Vector3d{}
                       : expansion_to_laminate(ls.c, ls.s, m.alpha1, m.alpha2);
    ls.beta_bar = m.beta1 == 0 && m.beta2 == 0
                      ? Vector3d{}
                      : expansion_to_laminate(ls.c, ls.s, m.beta1, m.beta2);
    // A mirrored laminate's upper half takes the heights of the lower half negated, and its
    // midplane is exactly 0 (0 - x: the midplane as +0).
    ls.z_bottom = out.mirrored && 2 * k >= n ? 0.0 - out.plies[n - 1 - k].z_top : z;
    z += ply.thickness;
    if (out.mirrored && 2 * (k + 1) > n) {
      z = 0.0 - out.plies[n - 1 - k].z_bottom;
    } else if (out.mirrored && 2 * (k + 1) == n) {
      z = 0;
    }
    ls.z_top = z;
    const double zb = ls.z_bottom, zt = ls.z_top;
    const double dz = zt - zb;
    const double dz2 = (zt * zt - zb * zb) / 2;
    const double dz3 = (zt * zt * zt - zb * zb * zb) / 3;
// The upper triangles of A, B and D (B is symmetric too); mirrored below.
#pragma GCC unroll 6
    for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 6
      for (int j = i; j < 3; ++j) {
        const double qij = ls.q_bar[i][j];
        abd[i][j] += qij * dz;
        if (!out.mirrored) abd[i][j + 3] += qij * dz2;
        abd[i + 3][j + 3] += qij * dz3;
      }
    }
  }
#pragma GCC unroll 6
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      abd[j][i] = abd[i][j];
      abd[j][i + 3] = abd[i][j + 3];
      abd[j + 3][i + 3] = abd[i + 3][j + 3];
    }
  }
#pragma GCC unroll 6
  for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 6
    for (int j = 0; j < 3; ++j) abd[i + 3][j] = abd[i][j + 3];
  }
  if (!all_finite(abd)) throw_not_finite("the laminate stiffness matrix");
  invert_symmetric(abd, out.compliance);
  const Matrix6d& c = out.compliance;
  if (!all_finite(c)) throw_not_finite("the laminate compliance matrix");
  LaminateConstants& e = out.constants;
  e.ex = 1 / (h * c[0][0]);
  e.ey = 1 / (h * c[1][1]);
  e.gxy = 1 / (h * c[2][2]);
  e.nu_xy = -c[0][1] / c[0][0];
  e.nu_yx = -c[0][1] / c[1][1];
  const double h3 = h * h * h;
  e.efx = 12 / (h3 * c[3][3]);
  e.efy = 12 / (h3 * c[4][4]);
  for (double x : {e.ex, e.ey, e.gxy, e.nu_xy, e.nu_yx, e.efx, e.efy}) {
    if (!std::isfinite(x)) throw_not_finite("an engineering constant of the laminate");
  }
}

LaminateStiffness laminate_stiffness(const Laminate& laminate) {
  LaminateStiffness out;
  laminate_stiffness(laminate, out);
  return out;
}

void laminate_response(const LaminateStiffness& stiffness, const LoadCase& load,
                       LoadResponse& out) {
  for (double x : load.resultants) {
    if (!std::isfinite(x)) throw_not_finite("a load resultant");
  }
  if (!std::isfinite(load.delta_t) || !std::isfinite(load.delta_c)) {
    throw_not_finite("a temperature or moisture difference");
  }
  const std::size_t n = stiffness.plies.size();
  out.plies.resize(n);
  // Free expansion per ply in laminate axes, and the hygrothermal resultants it gives.
  Vector6d& nh = out.hygrothermal;
  nh = {};
  const bool hygrothermal = load.delta_t != 0 || load.delta_c != 0;
  if (hygrothermal) {
    for (std::size_t k = 0; k < n; ++k) {
      const PlyStiffness& ls = stiffness.plies[k];
      Vector3d free;
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        free[i] = ls.alpha_bar[i] * load.delta_t + ls.beta_bar[i] * load.delta_c;
      }
      const Vector3d q_free = times(ls.q_bar, free);
      const double zb = ls.z_bottom, zt = ls.z_top;
      const double dz = zt - zb;
      const double dz2 = (zt * zt - zb * zb) / 2;
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        nh[i] += q_free[i] * dz;
        if (!stiffness.mirrored) nh[i + 3] += q_free[i] * dz2;
      }
    }
  }
  Vector6d total;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) total[i] = load.resultants[i] + nh[i];
  Vector6d& mid = out.midplane;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    double v = 0;
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) v += stiffness.compliance[i][j] * total[j];
    mid[i] = v;
  }
  for (double x : mid) {
    if (!std::isfinite(x)) throw_not_finite("the midplane response");
  }
  // Strains and stresses are linear in z within a ply: each is formed from its value at the
  // midplane and its slope, both in laminate and in material axes.
  const Vector3d eps0{mid[0], mid[1], mid[2]};
  const Vector3d kappa{mid[3], mid[4], mid[5]};
  double marker = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const PlyStiffness& ls = stiffness.plies[k];
    Vector3d mechanical0 = eps0;
    if (hygrothermal) {
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        mechanical0[i] -= ls.alpha_bar[i] * load.delta_t + ls.beta_bar[i] * load.delta_c;
      }
    }
    const Vector3d stress0 = times(ls.q_bar, mechanical0);
    const Vector3d stress_slope = times(ls.q_bar, kappa);
    const Vector3d strain0_12 = material_strain(ls.c, ls.s, eps0);
    const Vector3d strain_slope_12 = material_strain(ls.c, ls.s, kappa);
    // In material axes the stress is Q times the mechanical strain there (Q has four
    // non-zero terms, a rotation nine).
    const Vector3d stress0_12 = material_stress(
        ls.q, hygrothermal ? material_strain(ls.c, ls.s, mechanical0) : strain0_12);
    const Vector3d stress_slope_12 = material_stress(ls.q, strain_slope_12);
    const double zs[kFaceCount] = {ls.z_bottom, (ls.z_bottom + ls.z_top) / 2, ls.z_top};
#pragma GCC unroll 6
    for (int f = 0; f < kFaceCount; ++f) {
      FaceResponse& face = out.plies[k].faces[f];
      const double z = zs[f];
      face.z = z;
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        face.strain_xy[i] = eps0[i] + z * kappa[i];
        face.strain_12[i] = strain0_12[i] + z * strain_slope_12[i];
        face.stress_xy[i] = stress0[i] + z * stress_slope[i];
        face.stress_12[i] = stress0_12[i] + z * stress_slope_12[i];
      }
      marker += (sum(face.strain_12) + sum(face.stress_xy)) + sum(face.stress_12);
    }
  }
  if (!std::isfinite(marker)) throw_not_finite("a ply stress or strain");
}

Vector3d ply_stress_12(const PlyStiffness& ply, const Vector6d& midplane, double z, double delta_t,
                       double delta_c) {
  Vector3d strain;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    strain[i] = midplane[i] + z * midplane[i + 3] -
                (ply.alpha_bar[i] * delta_t + ply.beta_bar[i] * delta_c);
  }
  return material_stress(ply.q, material_strain(ply.c, ply.s, strain));
}

LoadResponse laminate_response(const LaminateStiffness& stiffness, const LoadCase& load) {
  LoadResponse out;
  laminate_response(stiffness, load, out);
  return out;
}

}  // namespace clt
