#include "bench/minimal_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace minimal {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// cos and sin of an angle in degrees; whole quarter turns exact (as in the project).
void direction(double degrees, double& c, double& s) {
  const double quarters = degrees / 90;
  if (std::abs(quarters) < 1e15 &&
      quarters == static_cast<double>(static_cast<long long>(quarters))) {
    const long long q = static_cast<long long>(quarters) & 3;
    c = q == 0 ? 1 : q == 2 ? -1 : 0;
    s = q == 1 ? 1 : q == 3 ? -1 : 0;
    return;
  }
  const double theta = degrees * (std::numbers::pi / 180);
  c = std::cos(theta);
  s = std::sin(theta);
}

// What the second pass over the plies needs of each.
struct PlyState {
  double q11, q12, q22, q66;  // reduced stiffness in material axes
  double c, s;
  double z_bottom, z_top;
  double free1, free2;  // alpha1 dT (+ beta1 dC), alpha2 dT (+ beta2 dC)
  double qb[3][3];      // Q-bar (Outputs::kEverything only)
  double free_xy[3];    // the free strain in laminate axes (Outputs::kEverything only)
};

// The positive root of a R^2 + b R = 1, +infinity when there is none (the cancellation-free
// forms of clt::quadratic_strength_ratio).
inline double quadratic_ratio(double a, double b) {
  const double root = std::sqrt(b * b + 4 * a);
  if (b >= 0) {
    const double denominator = b + root;
    return denominator > 0 ? 2 / denominator : kNone;
  }
  return a > 0 ? (root - b) / (2 * a) : kNone;
}

// R for an index that grows with the square of the stress.
inline double square_index_ratio(double index) { return index > 0 ? 1 / std::sqrt(index) : kNone; }

// R for an index that grows with the stress (the largest of the components' indices).
inline double linear_index_ratio(double index) { return index > 0 ? 1 / index : kNone; }

// A ply's strength constants, formed once per ply: reciprocals, so that a face takes
// multiplications.
struct Allowables {
  double r_xt, r_xc, r_yt, r_yc, r_s;  // 1/Xt ...
  double nu12, nu21;                   // max strain: E1 e1 = s1 - nu12 s2, E2 e2 = s2 - nu21 s1
  double r_xt2, r_xc2, r_yt2, r_yc2, r_s2;  // 1/Xt^2 ...
  double f1, f2, f11, f22, f66, f12;        // Tsai-Wu
  double r_4s2, hashin_b;  // Hashin matrix in compression: 1/(2S)^2, ((Yc/(2S))^2 - 1)/Yc
};

Allowables allowables(const Ply& p) {
  Allowables a;
  a.r_xt = 1 / p.xt, a.r_xc = 1 / p.xc, a.r_yt = 1 / p.yt, a.r_yc = 1 / p.yc, a.r_s = 1 / p.s;
  a.nu12 = p.nu12;
  a.nu21 = p.nu12 * p.e2 / p.e1;
  a.r_xt2 = a.r_xt * a.r_xt, a.r_xc2 = a.r_xc * a.r_xc;
  a.r_yt2 = a.r_yt * a.r_yt, a.r_yc2 = a.r_yc * a.r_yc;
  a.r_s2 = a.r_s * a.r_s;
  a.f1 = a.r_xt - a.r_xc;
  a.f2 = a.r_yt - a.r_yc;
  a.f11 = a.r_xt * a.r_xc;
  a.f22 = a.r_yt * a.r_yc;
  a.f66 = a.r_s2;
  a.f12 = -0.5 * std::sqrt(a.f11 * a.f22);
  a.r_4s2 = 0.25 * a.r_s2;
  const double k = p.yc * 0.5 * a.r_s;
  a.hashin_b = (k * k - 1) * a.r_yc;
  return a;
}

// The governing component of a linear criterion from its three indices: the largest, the
// first listed among equals (as the smallest ratio, the first among equals, in the core);
// none when all three are 0.
inline unsigned char linear_mode(double fibre, double matrix, double shear) {
  const unsigned char governing =
      fibre >= matrix && fibre >= shear ? kFibre : matrix >= shear ? kMatrix : kShear;
  return std::max(std::max(fibre, matrix), shear) > 0 ? governing : kNoMode;
}

// The six ratios of one point, in the order of clt::Criterion, and with kModes their modes.
template <bool kModes>
inline void ratios(const Allowables& a, double s1, double s2, double t12, double* r,
                   unsigned char* mode) {
  const double shear = std::abs(t12) * a.r_s;
  const double i1 = s1 > 0 ? s1 * a.r_xt : -s1 * a.r_xc;
  const double i2 = s2 > 0 ? s2 * a.r_yt : -s2 * a.r_yc;
  r[0] = linear_index_ratio(std::max(std::max(i1, i2), shear));

  const double e1 = s1 - a.nu12 * s2;  // E1 times the strain along the fibre
  const double e2 = s2 - a.nu21 * s1;
  const double j1 = e1 > 0 ? e1 * a.r_xt : -e1 * a.r_xc;
  const double j2 = e2 > 0 ? e2 * a.r_yt : -e2 * a.r_yc;
  r[1] = linear_index_ratio(std::max(std::max(j1, j2), shear));

  const double s1s1 = s1 * s1, s2s2 = s2 * s2, tt = t12 * t12;
  const double rx2 = s1 >= 0 ? a.r_xt2 : a.r_xc2;
  const double ry2 = s2 >= 0 ? a.r_yt2 : a.r_yc2;
  const double shear2 = tt * a.r_s2;
  r[2] = square_index_ratio((s1s1 - s1 * s2) * rx2 + s2s2 * ry2 + shear2);

  r[3] = quadratic_ratio(a.f11 * s1s1 + a.f22 * s2s2 + a.f66 * tt + 2 * a.f12 * s1 * s2,
                         a.f1 * s1 + a.f2 * s2);

  r[4] = square_index_ratio(s1 >= 0 ? s1s1 * a.r_xt2 + shear2 : s1s1 * a.r_xc2);
  r[5] = s2 >= 0 ? square_index_ratio(s2s2 * a.r_yt2 + shear2)
                 : quadratic_ratio(s2s2 * a.r_4s2 + shear2, a.hashin_b * s2);

  if constexpr (kModes) {
    // Tsai-Hill and Tsai-Wu: the fibre when |s1|/X is the largest of |s1|/X, |s2|/Y and
    // |t12|/S, which are the max stress indices (X, Y by sign; a zero stress gives 0 either
    // way).
    const unsigned char interactive = i1 >= i2 && i1 >= shear ? kFibre : kMatrix;
    mode[0] = linear_mode(i1, i2, shear);
    mode[1] = linear_mode(j1, j2, shear);
    mode[2] = r[2] == kNone ? kNoMode : interactive;
    mode[3] = r[3] == kNone ? kNoMode : interactive;
    mode[4] = r[4] == kNone ? kNoMode : kFibre;
    mode[5] = r[5] == kNone ? kNoMode : kMatrix;
  }
}

// The loops over 3 or 6 have fixed trip counts: at -O2 without the vectorizer (the
// project's options) GCC keeps them rolled, and their control then costs about as much as
// their arithmetic, so they are unrolled (as in clt/lamination.cc).
template <bool kWithCriteria, bool kEverything>
bool run(const Ply (&plies)[kPlies], const Load& load, Result& out) {
  double h = 0;
  for (const Ply& p : plies) h += p.thickness;
  if constexpr (kEverything) out.thickness = h;

  // [A B; B D], lower triangle (m[i][j], j <= i), and the thermal resultants.
  double m[6][6] = {};
  double nh[6] = {};
  PlyState state[kPlies];
  double z = -h / 2;
  for (int k = 0; k < kPlies; ++k) {
    const Ply& p = plies[k];
    PlyState& ps = state[k];
    // A ply of the material of the one below takes its Q, as the project does.
    const Ply* below = k > 0 ? &plies[k - 1] : nullptr;
    if (below && p.e1 == below->e1 && p.e2 == below->e2 && p.nu12 == below->nu12 &&
        p.g12 == below->g12) {
      ps.q11 = state[k - 1].q11, ps.q12 = state[k - 1].q12, ps.q22 = state[k - 1].q22;
      ps.q66 = state[k - 1].q66;
    } else {
      const double denominator = 1 - p.nu12 * (p.nu12 * p.e2 / p.e1);
      ps.q11 = p.e1 / denominator;
      ps.q12 = p.nu12 * p.e2 / denominator;
      ps.q22 = p.e2 / denominator;
      ps.q66 = p.g12;
    }
    // A ply at the angle of the one below, or at its opposite, takes its cos and sin (sin
    // changing sign), as the project does.
    if (below && (p.angle == below->angle || p.angle == -below->angle)) {
      ps.c = state[k - 1].c;
      ps.s = p.angle == below->angle ? state[k - 1].s : -state[k - 1].s;
    } else {
      direction(p.angle, ps.c, ps.s);
    }
    const double c = ps.c, s = ps.s;
    const double c2 = c * c, s2 = s * s, cs = c * s;
    const double c4 = c2 * c2, s4 = s2 * s2, c2s2 = c2 * s2;
    const double q11 = ps.q11, q12 = ps.q12, q22 = ps.q22, q66 = ps.q66;
    double qb[3][3];
    qb[0][0] = q11 * c4 + 2 * (q12 + 2 * q66) * c2s2 + q22 * s4;
    qb[1][1] = q11 * s4 + 2 * (q12 + 2 * q66) * c2s2 + q22 * c4;
    qb[1][0] = qb[0][1] = (q11 + q22 - 4 * q66) * c2s2 + q12 * (c4 + s4);
    qb[2][2] = (q11 + q22 - 2 * q12 - 2 * q66) * c2s2 + q66 * (c4 + s4);
    qb[2][0] = qb[0][2] = (q11 - q12 - 2 * q66) * c2 * cs - (q22 - q12 - 2 * q66) * s2 * cs;
    qb[2][1] = qb[1][2] = (q11 - q12 - 2 * q66) * s2 * cs - (q22 - q12 - 2 * q66) * c2 * cs;

    ps.z_bottom = z;
    z += p.thickness;
    ps.z_top = z;
    const double zb = ps.z_bottom, zt = ps.z_top;
    const double dz = zt - zb;
    const double dz2 = (zt * zt - zb * zb) / 2;
    const double dz3 = (zt * zt * zt - zb * zb * zb) / 3;
#pragma GCC unroll 6
    for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 6
      for (int j = 0; j <= i; ++j) {
        m[i][j] += qb[i][j] * dz;
        m[i + 3][j + 3] += qb[i][j] * dz3;
      }
#pragma GCC unroll 6
      for (int j = 0; j < 3; ++j) m[i + 3][j] += qb[i][j] * dz2;
    }

    // Free thermal (and moisture) strain in laminate axes, Q-bar times it, and its
    // resultants.
    ps.free1 = p.alpha1 * load.delta_t;
    ps.free2 = p.alpha2 * load.delta_t;
    if constexpr (kEverything) {
      ps.free1 += p.beta1 * load.delta_c;
      ps.free2 += p.beta2 * load.delta_c;
    }
    const double f[3] = {ps.free1 * c2 + ps.free2 * s2, ps.free1 * s2 + ps.free2 * c2,
                         2 * cs * (ps.free1 - ps.free2)};
#pragma GCC unroll 6
    for (int i = 0; i < 3; ++i) {
      const double qf = qb[i][0] * f[0] + qb[i][1] * f[1] + qb[i][2] * f[2];
      nh[i] += qf * dz;
      nh[i + 3] += qf * dz2;
    }
    if constexpr (kEverything) {
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        ps.free_xy[i] = f[i];
#pragma GCC unroll 6
        for (int j = 0; j < 3; ++j) ps.qb[i][j] = qb[i][j];
      }
    }
  }

  double rhs[6];
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) rhs[i] = load.resultants[i] + nh[i];

  // Cholesky: m = L L^T.
  double l[6][6];
  double inverse_pivot[6];
#pragma GCC unroll 6
  for (int j = 0; j < 6; ++j) {
    double d = m[j][j];
#pragma GCC unroll 6
    for (int k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    if (!(d > 1e-12 * m[j][j])) return false;
    l[j][j] = std::sqrt(d);
    inverse_pivot[j] = 1 / l[j][j];
#pragma GCC unroll 6
    for (int i = j + 1; i < 6; ++i) {
      double v = m[i][j];
#pragma GCC unroll 6
      for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      l[i][j] = v * inverse_pivot[j];
    }
  }
  double* x = out.midplane;
  if constexpr (kEverything) {
    // [A B; B D] in full, its inverse C = L^-T L^-1 (L^-1 by forward substitution), the
    // midplane response C [N + N_H; M + M_H] and the engineering constants.
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
      out.hygrothermal[i] = nh[i];
#pragma GCC unroll 6
      for (int j = 0; j <= i; ++j) out.abd[i][j] = out.abd[j][i] = m[i][j];
    }
    double li[6][6] = {};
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
    double(&inverse)[6][6] = out.compliance;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
#pragma GCC unroll 6
      for (int j = 0; j <= i; ++j) {
        double v = 0;
#pragma GCC unroll 6
        for (int k = i; k < 6; ++k) v += li[k][i] * li[k][j];
        inverse[i][j] = inverse[j][i] = v;
      }
    }
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
      double v = 0;
#pragma GCC unroll 6
      for (int j = 0; j < 6; ++j) v += inverse[i][j] * rhs[j];
      x[i] = v;
    }
    double* e = out.constants;
    e[0] = 1 / (h * inverse[0][0]);
    e[1] = 1 / (h * inverse[1][1]);
    e[2] = 1 / (h * inverse[2][2]);
    e[3] = -inverse[0][1] / inverse[0][0];
    e[4] = -inverse[0][1] / inverse[1][1];
    const double h3 = h * h * h;
    e[5] = 12 / (h3 * inverse[3][3]);
    e[6] = 12 / (h3 * inverse[4][4]);
  } else {
    // L y = rhs and L^T x = y.
    double y[6];
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
      double v = rhs[i];
#pragma GCC unroll 6
      for (int k = 0; k < i; ++k) v -= l[i][k] * y[k];
      y[i] = v * inverse_pivot[i];
    }
#pragma GCC unroll 6
    for (int i = 5; i >= 0; --i) {
      double v = y[i];
#pragma GCC unroll 6
      for (int k = i + 1; k < 6; ++k) v -= l[k][i] * x[k];
      x[i] = v * inverse_pivot[i];
    }
  }

  // Each ply's material-axis stress at the midplane height and its slope in z, then the
  // three faces (with everything, the strains and laminate-axis stresses likewise).
  for (int k = 0; k < kPlies; ++k) {
    const PlyState& ps = state[k];
    const double c = ps.c, s = ps.s;
    const double c2 = c * c, s2 = s * s, cs = c * s;
    const double e1 = c2 * x[0] + s2 * x[1] + cs * x[2] - ps.free1;
    const double e2 = s2 * x[0] + c2 * x[1] - cs * x[2] - ps.free2;
    const double g12 = 2 * cs * (x[1] - x[0]) + (c2 - s2) * x[2];
    const double k1 = c2 * x[3] + s2 * x[4] + cs * x[5];
    const double k2 = s2 * x[3] + c2 * x[4] - cs * x[5];
    const double k12 = 2 * cs * (x[4] - x[3]) + (c2 - s2) * x[5];
    const double stress0[3] = {ps.q11 * e1 + ps.q12 * e2, ps.q12 * e1 + ps.q22 * e2, ps.q66 * g12};
    const double slope[3] = {ps.q11 * k1 + ps.q12 * k2, ps.q12 * k1 + ps.q22 * k2, ps.q66 * k12};
    const double zs[kFaces] = {ps.z_bottom, (ps.z_bottom + ps.z_top) / 2, ps.z_top};
    // With everything: the total strains in both axes and the laminate-axis stress.
    double strain0_12[3], stress0_xy[3], stress_slope_xy[3];
    const double kappa_12[3] = {k1, k2, k12};
    if constexpr (kEverything) {
      strain0_12[0] = c2 * x[0] + s2 * x[1] + cs * x[2];
      strain0_12[1] = s2 * x[0] + c2 * x[1] - cs * x[2];
      strain0_12[2] = g12;
      double mechanical[3];
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) mechanical[i] = x[i] - ps.free_xy[i];
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        stress0_xy[i] = ps.qb[i][0] * mechanical[0] + ps.qb[i][1] * mechanical[1] +
                        ps.qb[i][2] * mechanical[2];
        stress_slope_xy[i] = ps.qb[i][0] * x[3] + ps.qb[i][1] * x[4] + ps.qb[i][2] * x[5];
      }
    }
    Allowables a;
    if constexpr (kWithCriteria) a = allowables(plies[k]);
#pragma GCC unroll 6
    for (int f = 0; f < kFaces; ++f) {
      const double zf = zs[f];
      double* stress = out.stress_12[k][f];
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) stress[i] = stress0[i] + zf * slope[i];
      if constexpr (kEverything) {
        out.z[k][f] = zf;
#pragma GCC unroll 6
        for (int i = 0; i < 3; ++i) {
          out.strain_xy[k][f][i] = x[i] + zf * x[i + 3];
          out.strain_12[k][f][i] = strain0_12[i] + zf * kappa_12[i];
          out.stress_xy[k][f][i] = stress0_xy[i] + zf * stress_slope_xy[i];
        }
      }
      if constexpr (kWithCriteria) {
        ratios<kEverything>(a, stress[0], stress[1], stress[2], out.ratio[k][f],
                            out.mode[k][f]);
      }
    }
  }

  if constexpr (kWithCriteria) {
    // The smallest ratio per criterion, then the lowest point within a relative 1e-9 of it.
    for (int criterion = 0; criterion < kCriteria; ++criterion) {
      double least = kNone;
      for (int k = 0; k < kPlies; ++k) {
#pragma GCC unroll 6
        for (int f = 0; f < kFaces; ++f) least = std::min(least, out.ratio[k][f][criterion]);
      }
      FirstPly& first = out.first[criterion];
      first = {kNone, 0, 0, kNoMode};
      if (least == kNone) continue;
      const double bound = least + 1e-9 * least;
      for (int point = 0; point < kPlies * kFaces; ++point) {
        if (out.ratio[point / kFaces][point % kFaces][criterion] <= bound) {
          first = {least, point / kFaces + 1, point % kFaces,
                   kEverything ? out.mode[point / kFaces][point % kFaces][criterion] : kNoMode};
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool analyse(const Ply (&plies)[kPlies], const Load& load, bool criteria, Result& out,
             Outputs outputs) {
  if (outputs == Outputs::kEverything) {
    return criteria ? run<true, true>(plies, load, out) : run<false, true>(plies, load, out);
  }
  return criteria ? run<true, false>(plies, load, out) : run<false, false>(plies, load, out);
}

}  // namespace minimal
