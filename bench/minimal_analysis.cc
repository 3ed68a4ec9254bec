#include "bench/minimal_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace minimal {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// The criteria's parameters: the core's defaults.
constexpr double kF12Star = -0.5;
constexpr double kPuckTension = 0.30;      // p⊥∥+
constexpr double kPuckCompression = 0.25;  // p⊥∥-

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

// A ply's strength constants, formed once per material: reciprocals, so that a face takes
// multiplications, and Puck's derived values.
struct Allowables {
  double xt, xc, yt, yc, s;
  double r_xt, r_xc, r_yt, r_yc, r_s;  // 1/Xt ...
  double nu12, nu21;                   // max strain: E1 e1 = s1 - nu12 s2, E2 e2 = s2 - nu21 s1
  double r_xt2, r_xc2, r_yt2, r_yc2, r_s2;  // 1/Xt^2 ...
  double f1, f2, f11, f22, f66, f12;        // Tsai-Wu
  double r_4s2, hashin_b;  // Hashin matrix in compression: 1/(2S)^2, ((Yc/(2S))^2 - 1)/Yc
  // Puck: mode A's factor on s2, (1 - p⊥∥+ Yt/S)/Yt, and its form squared against the
  // isolated root, (1 - 2 p⊥∥+ Yt/S)/Yt^2; p⊥∥+/S, p⊥∥-, p⊥∥-/S; the B/C boundary R⊥⊥A/t21c;
  // mode C's 1/(2 (1 + p⊥⊥-) S) and its square; R⊥⊥A/2 (mode C fails only beyond |s2| =
  // R⊥⊥A); for the fracture angle (R⊥⊥A/S)^2 and 2 (1 + p⊥⊥-).
  double puck_a, puck_a2, pt_s, pc, pc_s, boundary, r_cs, r_cs2, half_r_a, angle_k2, angle_d;
};

Allowables allowables(const Ply& p) {
  Allowables a;
  a.xt = p.xt, a.xc = p.xc, a.yt = p.yt, a.yc = p.yc, a.s = p.s;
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
  a.f12 = kF12Star * std::sqrt(a.f11 * a.f22);
  a.r_4s2 = 0.25 * a.r_s2;
  const double k = p.yc * 0.5 * a.r_s;
  a.hashin_b = (k * k - 1) * a.r_yc;
  // R⊥⊥A = S/(2 p⊥∥-) (sqrt(1 + 2 p⊥∥- Yc/S) - 1), rationalised: Yc/(sqrt(...) + 1).
  const double r_a = p.yc / (std::sqrt(1 + 2 * kPuckCompression * p.yc * a.r_s) + 1);
  const double p_perp_perp = kPuckCompression * r_a * a.r_s;
  a.puck_a = (1 - kPuckTension * p.yt * a.r_s) * a.r_yt;
  a.puck_a2 = (1 - 2 * kPuckTension * p.yt * a.r_s) * a.r_yt2;
  a.pt_s = kPuckTension * a.r_s;
  a.pc = kPuckCompression;
  a.pc_s = kPuckCompression * a.r_s;
  a.boundary = r_a / (p.s * std::sqrt(1 + 2 * p_perp_perp));
  a.r_cs = 1 / (2 * (1 + p_perp_perp) * p.s);
  a.r_cs2 = a.r_cs * a.r_cs;
  a.half_r_a = r_a / 2;
  a.angle_k2 = r_a * a.r_s * (r_a * a.r_s);
  a.angle_d = 2 * (1 + p_perp_perp);
  return a;
}

// What the second pass over the plies needs of each.
struct PlyState {
  double q11, q12, q22, q66;  // reduced stiffness in material axes
  double c, s;
  double z_bottom, z_top;
  double free1, free2;  // alpha1 dT (+ beta1 dC), alpha2 dT (+ beta2 dC)
  Allowables allowables;
  double qb[3][3];    // Q-bar (Outputs::kEverything only)
  double free_xy[3];  // the free strain in laminate axes (Outputs::kEverything only)
};

// Components below 1e-12 of the state's largest are rounding residues of a zero.
inline void clear_residues(double (&v)[3]) {
  const double bound = 1e-12 * std::max(std::max(std::abs(v[0]), std::abs(v[1])), std::abs(v[2]));
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    if (std::abs(v[i]) < bound) v[i] = 0;
  }
}

// The positive root of a R^2 + b R = 1, +infinity when there is none, in the forms free of
// cancellation (b >= 0: 2/(b + sqrt(b^2 + 4a)); b < 0: (sqrt(b^2 + 4a) - b)/(2a)).
inline double quadratic_ratio(double a, double b) {
  const double root = std::sqrt(b * b + 4 * a);
  if (b >= 0) {
    const double denominator = b + root;
    return denominator > 0 ? 2 / denominator : kNone;
  }
  return a > 0 ? (root - b) / (2 * a) : kNone;
}

// The first t > 0 at which a t^2 + b t + c reaches 0 from c < 0, +infinity when it never
// does: the positive root for a >= 0, the smaller of two positive roots for a < 0 (b > 0).
inline double first_root(double a, double b, double c) {
  const double discriminant = b * b - 4 * a * c;
  if (!(discriminant >= 0)) return kNone;
  const double root = std::sqrt(discriminant);
  if (b >= 0) {
    const double denominator = b + root;
    return denominator > 0 ? -2 * c / denominator : kNone;
  }
  return a > 0 ? (root - b) / (2 * a) : kNone;
}

// R for an index that grows with the square of the stress.
inline double square_index_ratio(double index) { return index > 0 ? 1 / std::sqrt(index) : kNone; }

// R for an index that grows with the stress.
inline double linear_index_ratio(double index) { return index > 0 ? 1 / index : kNone; }

// The governing component of a linear criterion from its three indices: the largest, the
// first listed among equals; none when all three are 0.
inline unsigned char linear_mode(double fibre, double matrix, double shear) {
  const unsigned char governing = fibre >= matrix && fibre >= shear ? kFibre
                                  : matrix >= shear                 ? kMatrix
                                                                    : kShear;
  return std::max(std::max(fibre, matrix), shear) > 0 ? governing : kNoMode;
}

// Tsai-Hill's and Tsai-Wu's mode at the stress (s1, s2, t12): the fibre when |s1|/X is the
// largest of |s1|/X, |s2|/Y and |t12|/S (X, Y by sign).
inline unsigned char interactive_mode(const Allowables& a, double s1, double s2, double t12) {
  const double i1 = s1 >= 0 ? s1 * a.r_xt : -s1 * a.r_xc;
  const double i2 = s2 >= 0 ? s2 * a.r_yt : -s2 * a.r_yc;
  const double shear = std::abs(t12) * a.r_s;
  return i1 >= i2 && i1 >= shear ? kFibre : kMatrix;
}

// Puck's inter-fibre exposure f of (s2, t12) (homogeneous of degree 1) and its mode.
inline double puck_exposure(const Allowables& a, double s2, double t12, unsigned char& mode) {
  if (s2 >= 0) {
    mode = kModeA;
    const double shear = t12 * a.r_s, normal = a.puck_a * s2;
    return std::sqrt(shear * shear + normal * normal) + a.pt_s * s2;
  }
  if (-s2 <= a.boundary * std::abs(t12)) {
    mode = kModeB;
    // (sqrt(t^2 + (p s2)^2) + p s2)/S without the cancellation of its two terms.
    const double ps2 = a.pc * s2;
    return t12 * t12 * a.r_s / (std::sqrt(t12 * t12 + ps2 * ps2) - ps2);
  }
  mode = kModeC;
  const double shear = t12 * a.r_cs, normal = s2 * a.r_yc;
  return (shear * shear + normal * normal) * (a.yc / -s2);
}

// Puck's fracture-plane angle in degrees at a stress of mode C:
// cos^2 theta = ((R⊥⊥A/S)^2 (t12/s2)^2 + 1) / (2 (1 + p⊥⊥-)).
inline double puck_angle(const Allowables& a, double s2, double t12) {
  const double r = t12 / s2;
  const double cos2 = (a.angle_k2 * r * r + 1) / a.angle_d;
  return cos2 < 1 ? std::acos(std::sqrt(cos2)) * (180 / std::numbers::pi) : 0;
}

// The seven whole-state ratios of the stress (s1, s2, t12), in the order of
// clt::kCriteria, with kModes their modes and Puck's angle.
template <bool kModes>
inline void ratios(const Allowables& a, double s1, double s2, double t12, double* r,
                   unsigned char* mode, double* angle) {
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

  // Puck: the fibre's exposure is the max stress's fibre index; the larger exposure governs,
  // the fibre's when equal.
  unsigned char inter_fibre;
  const double f = puck_exposure(a, s2, t12, inter_fibre);
  r[6] = linear_index_ratio(std::max(i1, f));

  if constexpr (kModes) {
    // Tsai-Hill and Tsai-Wu: the max stress indices rank the components (X, Y by sign; a
    // zero stress gives 0 either way).
    const unsigned char interactive = i1 >= i2 && i1 >= shear ? kFibre : kMatrix;
    mode[0] = linear_mode(i1, i2, shear);
    mode[1] = linear_mode(j1, j2, shear);
    mode[2] = r[2] == kNone ? kNoMode : interactive;
    mode[3] = r[3] == kNone ? kNoMode : interactive;
    mode[4] = r[4] == kNone ? kNoMode : kFibre;
    mode[5] = r[5] == kNone ? kNoMode : kMatrix;
    mode[6] = r[6] == kNone ? kNoMode : i1 >= f ? kFibre : inter_fibre;
    *angle = mode[6] == kModeC ? puck_angle(a, s2, t12) : 0;
  }
}

// The smallest lambda >= 0 at which one of three components h + lambda m reaches its
// allowable in its direction of travel (tension[i] for m > 0, compression[i] for m < 0),
// each below it at lambda = 0; +infinity when every m is 0. `governing` is the component's
// index, the first of equal ones.
inline double first_allowable(const double (&h)[3], const double (&m)[3],
                              const double (&tension)[3], const double (&compression)[3],
                              int& governing) {
  double least = kNone;
  governing = -1;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    double q;
    if (m[i] > 0) {
      q = (tension[i] - h[i]) / m[i];
    } else if (m[i] < 0) {
      q = (compression[i] + h[i]) / -m[i];
    } else {
      continue;
    }
    if (q < least) least = q, governing = i;
  }
  return least;
}

constexpr unsigned char kComponentMode[3] = {kFibre, kMatrix, kShear};

// The seven load factors of one face along h + lambda m (held and scaled material-axis
// stresses; their residues are cleared here), in the order of clt::kCriteria, with kModes
// their modes and Puck's angle at the failure point.
template <bool kModes>
void load_factors(const Allowables& a, double (&h)[3], double (&m)[3], double* r,
                  unsigned char* mode, double* angle) {
  clear_residues(h);
  clear_residues(m);
  // A held component below 1e-12 of its smaller strength is noise of a zero.
  if (std::abs(h[0]) < 1e-12 * std::min(a.xt, a.xc)) h[0] = 0;
  if (std::abs(h[1]) < 1e-12 * std::min(a.yt, a.yc)) h[1] = 0;
  if (std::abs(h[2]) < 1e-12 * a.s) h[2] = 0;
  if (h[0] == 0 && h[1] == 0 && h[2] == 0) {
    ratios<kModes>(a, m[0], m[1], m[2], r, mode, angle);
    return;
  }
  const double h1 = h[0], h2 = h[1], h3 = h[2];
  const double m1 = m[0], m2 = m[1], m3 = m[2];

  // At lambda = 0: each criterion's index on the held state (its whole-state ratio at most
  // 1 when the index is 1 or more), with the mode of the part that governs there.
  const double shear = std::abs(h3) * a.r_s;
  const double i1 = h1 > 0 ? h1 * a.r_xt : -h1 * a.r_xc;
  const double i2 = h2 > 0 ? h2 * a.r_yt : -h2 * a.r_yc;
  const double e1 = h1 - a.nu12 * h2, e2 = h2 - a.nu21 * h1;
  const double j1 = e1 > 0 ? e1 * a.r_xt : -e1 * a.r_xc;
  const double j2 = e2 > 0 ? e2 * a.r_yt : -e2 * a.r_yc;
  const double h1h1 = h1 * h1, h2h2 = h2 * h2, shear2 = h3 * h3 * a.r_s2;
  const double tsai_wu =
      a.f11 * h1h1 + a.f22 * h2h2 + a.f66 * h3 * h3 + 2 * a.f12 * h1 * h2 + a.f1 * h1 + a.f2 * h2;
  unsigned char held_puck_mode;
  const double held_puck = puck_exposure(a, h2, h3, held_puck_mode);
  const double index[kCriteria] = {
      std::max(std::max(i1, i2), shear),
      std::max(std::max(j1, j2), shear),
      (h1h1 - h1 * h2) * (h1 >= 0 ? a.r_xt2 : a.r_xc2) + h2h2 * (h2 >= 0 ? a.r_yt2 : a.r_yc2) +
          shear2,
      tsai_wu,
      h1 >= 0 ? h1h1 * a.r_xt2 + shear2 : h1h1 * a.r_xc2,
      h2 >= 0 ? h2h2 * a.r_yt2 + shear2 : h2h2 * a.r_4s2 + shear2 + a.hashin_b * h2,
      std::max(i1, held_puck)};
  bool open[kCriteria];
#pragma GCC unroll 7
  for (int i = 0; i < kCriteria; ++i) {
    open[i] = !(index[i] >= 1);
    r[i] = open[i] ? kNone : 0;
  }
  if constexpr (kModes) {
    const unsigned char interactive = interactive_mode(a, h1, h2, h3);
    const unsigned char at_zero[kCriteria] = {linear_mode(i1, i2, shear),
                                              linear_mode(j1, j2, shear),
                                              interactive,
                                              interactive,
                                              kFibre,
                                              kMatrix,
                                              i1 >= held_puck ? kFibre : held_puck_mode};
#pragma GCC unroll 7
    for (int i = 0; i < kCriteria; ++i) mode[i] = open[i] ? kNoMode : at_zero[i];
  }
  if (m1 == 0 && m2 == 0 && m3 == 0) {
    if constexpr (kModes) *angle = mode[6] == kModeC ? puck_angle(a, h2, h3) : 0;
    return;
  }

  // The maximum criteria and Puck's fibre fracture: linear in lambda.
  const double stress_tension[3] = {a.xt, a.yt, a.s}, stress_compression[3] = {a.xc, a.yc, a.s};
  int governing;
  if (open[0]) {
    r[0] = first_allowable(h, m, stress_tension, stress_compression, governing);
    if constexpr (kModes) mode[0] = governing < 0 ? kNoMode : kComponentMode[governing];
  }
  if (open[1]) {
    const double held_strain[3] = {e1, e2, h3};
    const double scaled_strain[3] = {m1 - a.nu12 * m2, m2 - a.nu21 * m1, m3};
    r[1] =
        first_allowable(held_strain, scaled_strain, stress_tension, stress_compression, governing);
    if constexpr (kModes) mode[1] = governing < 0 ? kNoMode : kComponentMode[governing];
  }
  const double puck_fibre = m1 > 0 ? (a.xt - h1) / m1 : m1 < 0 ? (a.xc + h1) / -m1 : kNone;

  // Tsai-Wu: one quadratic in lambda, a lambda^2 + b lambda + index - 1.
  if (open[3]) {
    r[3] = first_root(
        a.f11 * m1 * m1 + a.f22 * m2 * m2 + a.f66 * m3 * m3 + 2 * a.f12 * m1 * m2,
        a.f1 * m1 + a.f2 * m2 +
            2 * (a.f11 * h1 * m1 + a.f22 * h2 * m2 + a.f66 * h3 * m3 + a.f12 * (h1 * m2 + h2 * m1)),
        tsai_wu - 1);
  }

  // Tsai-Hill, Hashin and Puck's inter-fibre fracture piece by piece: the path cut where s1,
  // s2 and s2 +- k t12 (k the B/C boundary) change sign, each cut with the bit of what
  // changes there (1: s1, 2: s2, 4: a boundary), sorted. A criterion's root is formed
  // again only where its own branch may change (Tsai-Hill at s1 and s2, Hashin fibre at s1,
  // Hashin matrix at s2, Puck at s2 and the boundaries); until then the root found stands.
  constexpr unsigned kS1 = 1, kS2 = 2, kBoundary = 4;
  constexpr int kTsaiHill = 0, kHashinFibre = 1, kHashinMatrix = 2, kInterFibre = 3;
  constexpr unsigned kBranches[4] = {kS1 | kS2, kS1, kS2, kS2 | kBoundary};
  const bool open_inter_fibre = open[6];
  const bool pending_at_start[4] = {open[2], open[4], open[5], open_inter_fibre};
  bool pending[4];
  int pending_count = 0;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) pending_count += pending[i] = pending_at_start[i];
  double found[4] = {kNone, kNone, kNone, kNone};
  unsigned char inter_fibre_mode = kNoMode;
  if (pending_count > 0) {
    double cut[4];
    unsigned cut_of[4];
    int n = 0;
    const auto add_cut = [&](double held, double scaled, unsigned which) {
      if (scaled == 0) return;
      const double at = -held / scaled;
      if (!(at > 0)) return;
      int j = n++;
      for (; j > 0 && cut[j - 1] > at; --j) cut[j] = cut[j - 1], cut_of[j] = cut_of[j - 1];
      cut[j] = at, cut_of[j] = which;
    };
    add_cut(h1, m1, kS1);
    add_cut(h2, m2, kS2);
    if (open_inter_fibre) {
      add_cut(h2 + a.boundary * h3, m2 + a.boundary * m3, kBoundary);
      add_cut(h2 - a.boundary * h3, m2 - a.boundary * m3, kBoundary);
    }
    double candidate[4] = {kNone, kNone, kNone, kNone};  // each one's root on its branch
    double lo = 0;
    for (int piece = 0; piece <= n && pending_count > 0; ++piece) {
      const bool last = piece == n;
      const double hi = last ? kNone : cut[piece];
      if (hi == lo) continue;  // cuts that coincide
      unsigned changed = piece == 0 ? kS1 | kS2 | kBoundary : 0;
      for (int j = piece - 1; j >= 0 && cut[j] == lo; --j) changed |= cut_of[j];
      bool recompute[4];
      bool any = false;
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) any |= recompute[i] = pending[i] && (changed & kBranches[i]);
      if (any) {
        // The state where the piece starts, a component that changes sign there exactly 0.
        const double s1 = changed & kS1 && piece > 0 ? 0 : lo == 0 ? h1 : h1 + lo * m1;
        const double s2 = changed & kS2 && piece > 0 ? 0 : lo == 0 ? h2 : h2 + lo * m2;
        const double t12 = lo == 0 ? h3 : h3 + lo * m3;
        // The branches inside the piece: at its middle, or beyond the last cut (where every
        // sign is that of its direction of travel) at 2 lo + 1.
        const double inside = last ? 2 * lo + 1 : (lo + hi) / 2;
        const double g1 = h1 + inside * m1, g2 = h2 + inside * m2, g3 = h3 + inside * m3;
        const bool tension1 = g1 >= 0, tension2 = g2 >= 0;
        // What the criteria share: (t12/S)^2 about lo, lambda = lo + t.
        const double sa = m3 * m3 * a.r_s2, sb = 2 * t12 * m3 * a.r_s2, sc = t12 * t12 * a.r_s2;
        // Where the index a t^2 + b t + c of a criterion on this piece's branch reaches 1:
        // at lo when c >= 1, else at its first root.
        const auto root = [lo](double qa, double qb, double qc) {
          return lo + (qc >= 1 ? 0 : first_root(qa, qb, qc - 1));
        };
        if (recompute[kTsaiHill]) {
          const double rx2 = tension1 ? a.r_xt2 : a.r_xc2, ry2 = tension2 ? a.r_yt2 : a.r_yc2;
          candidate[kTsaiHill] =
              root((m1 * m1 - m1 * m2) * rx2 + m2 * m2 * ry2 + sa,
                   (2 * s1 * m1 - s1 * m2 - s2 * m1) * rx2 + 2 * s2 * m2 * ry2 + sb,
                   (s1 * s1 - s1 * s2) * rx2 + s2 * s2 * ry2 + sc);
        }
        if (recompute[kHashinFibre]) {
          candidate[kHashinFibre] =
              tension1
                  ? root(m1 * m1 * a.r_xt2 + sa, 2 * s1 * m1 * a.r_xt2 + sb, s1 * s1 * a.r_xt2 + sc)
                  : root(m1 * m1 * a.r_xc2, 2 * s1 * m1 * a.r_xc2, s1 * s1 * a.r_xc2);
        }
        if (recompute[kHashinMatrix]) {
          candidate[kHashinMatrix] =
              tension2
                  ? root(m2 * m2 * a.r_yt2 + sa, 2 * s2 * m2 * a.r_yt2 + sb, s2 * s2 * a.r_yt2 + sc)
                  : root(m2 * m2 * a.r_4s2 + sa, 2 * s2 * m2 * a.r_4s2 + sb + a.hashin_b * m2,
                         s2 * s2 * a.r_4s2 + sc + a.hashin_b * s2);
        }
        if (recompute[kInterFibre]) {
          if (tension2) {
            // Mode A, f = 1 with its root isolated and squared: (t12/S)^2 + (1 - 2 p⊥∥+
            // Yt/S) (s2/Yt)^2 + 2 p⊥∥+ s2/S = 1; the first root from f < 1 is f's own.
            inter_fibre_mode = kModeA;
            candidate[kInterFibre] =
                root(sa + a.puck_a2 * m2 * m2, sb + 2 * (a.puck_a2 * s2 * m2 + a.pt_s * m2),
                     sc + a.puck_a2 * s2 * s2 + 2 * a.pt_s * s2);
          } else if (-g2 <= a.boundary * std::abs(g3)) {
            // Mode B likewise: (t12/S)^2 + 2 p⊥∥- s2/S = 1.
            inter_fibre_mode = kModeB;
            candidate[kInterFibre] = root(sa, sb + 2 * a.pc_s * m2, sc + 2 * a.pc_s * s2);
          } else {
            // Mode C, f = 1 times -s2/Yc > 0: (t12 r)^2 + (s2/Yc)^2 + s2/Yc = 0 with
            // r = 1/(2 (1 + p⊥⊥-) S). It vanishes too where the path passes through
            // s2 = t12 = 0, which lies at the piece's end (s2 = 0 is a cut) or start; a
            // failure in mode C has |s2| >= R⊥⊥A. So: at lo when reached there away from
            // the origin, else at the larger root, the only one ahead of a start inside.
            inter_fibre_mode = kModeC;
            const double qa = m3 * m3 * a.r_cs2 + m2 * m2 * a.r_yc2;
            const double qb = 2 * (t12 * m3 * a.r_cs2 + s2 * m2 * a.r_yc2) + m2 * a.r_yc;
            const double qc = t12 * t12 * a.r_cs2 + s2 * s2 * a.r_yc2 + s2 * a.r_yc;
            double t = kNone;
            if (qc >= 0 && -s2 >= a.half_r_a) {
              t = 0;
            } else if (qa > 0) {
              const double discriminant = qb * qb - 4 * qa * qc;
              if (discriminant >= 0) {
                const double d = std::sqrt(discriminant);
                t = qb <= 0 ? (d - qb) / (2 * qa) : -2 * qc / (qb + d);
                if (!(t >= 0) || -(s2 + t * m2) < a.half_r_a) t = kNone;
              }
            }
            candidate[kInterFibre] = lo + t;
          }
        }
      }
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) {
        if (pending[i] && candidate[i] <= hi) {
          found[i] = candidate[i];
          pending[i] = false;
          --pending_count;
        }
      }
      lo = hi;
    }
  }
  if (open[2]) r[2] = found[kTsaiHill];
  if (open[4]) r[4] = found[kHashinFibre];
  if (open[5]) r[5] = found[kHashinMatrix];
  const double puck_inter_fibre = found[kInterFibre];

  if constexpr (kModes) {
    // Tsai-Hill and Tsai-Wu at the failure point.
#pragma GCC unroll 2
    for (int i = 2; i <= 3; ++i) {
      if (open[i] && r[i] != kNone) {
        mode[i] = interactive_mode(a, h1 + r[i] * m1, h2 + r[i] * m2, h3 + r[i] * m3);
      }
    }
    if (open[4] && r[4] != kNone) mode[4] = kFibre;
    if (open[5] && r[5] != kNone) mode[5] = kMatrix;
  }
  if (open[6]) {
    // The smaller of the fibre's and the inter-fibre fracture's, the fibre's when equal.
    const bool fibre = puck_fibre <= puck_inter_fibre;
    r[6] = fibre ? puck_fibre : puck_inter_fibre;
    if constexpr (kModes) {
      mode[6] = r[6] == kNone ? kNoMode : fibre ? kFibre : inter_fibre_mode;
    }
  }
  if constexpr (kModes) {
    *angle = mode[6] == kModeC ? puck_angle(a, h2 + r[6] * m2, h3 + r[6] * m3) : 0;
  }
}

// Ply k's material as that of the ply below (moduli and strengths): it then takes its Q and
// allowables, as the project forms them once per material.
inline bool same_material(const Ply& p, const Ply& q) {
  return p.e1 == q.e1 && p.e2 == q.e2 && p.nu12 == q.nu12 && p.g12 == q.g12 && p.xt == q.xt &&
         p.xc == q.xc && p.yt == q.yt && p.yc == q.yc && p.s == q.s;
}

// x = M^-1 rhs from the Cholesky factor L (M = L L^T) and the reciprocals of its diagonal:
// L y = rhs, then L^T x = y.
inline void cholesky_solve(const double (&l)[6][6], const double (&inverse_pivot)[6],
                           const double (&rhs)[6], double (&x)[6]) {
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

// The material-axis stress of ply `ps` at the midplane height and its slope in z under the
// midplane response x = [eps0; kappa], less the free strain (free1, free2) along the axes.
inline void ply_stress(const PlyState& ps, const double (&x)[6], double free1, double free2,
                       double (&stress0)[3], double (&slope)[3]) {
  const double c = ps.c, s = ps.s;
  const double c2 = c * c, s2 = s * s, cs = c * s;
  const double e1 = c2 * x[0] + s2 * x[1] + cs * x[2] - free1;
  const double e2 = s2 * x[0] + c2 * x[1] - cs * x[2] - free2;
  const double g12 = 2 * cs * (x[1] - x[0]) + (c2 - s2) * x[2];
  const double k1 = c2 * x[3] + s2 * x[4] + cs * x[5];
  const double k2 = s2 * x[3] + c2 * x[4] - cs * x[5];
  const double k12 = 2 * cs * (x[4] - x[3]) + (c2 - s2) * x[5];
  stress0[0] = ps.q11 * e1 + ps.q12 * e2;
  stress0[1] = ps.q12 * e1 + ps.q22 * e2;
  stress0[2] = ps.q66 * g12;
  slope[0] = ps.q11 * k1 + ps.q12 * k2;
  slope[1] = ps.q12 * k1 + ps.q22 * k2;
  slope[2] = ps.q66 * k12;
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
  // Plies that mirror one another: the upper half's heights are the lower half's negated,
  // and B and the thermal moments exactly 0, as the project has them.
  bool mirrored = true;
  for (int k = 0; k < kPlies / 2; ++k) {
    const Ply& a = plies[k];
    const Ply& b = plies[kPlies - 1 - k];
    mirrored = mirrored && same_material(a, b) && a.angle == b.angle && a.thickness == b.thickness;
  }
  double z = -h / 2;
  for (int k = 0; k < kPlies; ++k) {
    const Ply& p = plies[k];
    PlyState& ps = state[k];
    // A ply of the material of the one below takes its Q (and allowables), as the project
    // does.
    const Ply* below = k > 0 ? &plies[k - 1] : nullptr;
    if (below && same_material(p, *below)) {
      ps.q11 = state[k - 1].q11, ps.q12 = state[k - 1].q12, ps.q22 = state[k - 1].q22;
      ps.q66 = state[k - 1].q66;
      if constexpr (kWithCriteria) ps.allowables = state[k - 1].allowables;
    } else {
      const double denominator = 1 - p.nu12 * (p.nu12 * p.e2 / p.e1);
      ps.q11 = p.e1 / denominator;
      ps.q12 = p.nu12 * p.e2 / denominator;
      ps.q22 = p.e2 / denominator;
      ps.q66 = p.g12;
      if constexpr (kWithCriteria) ps.allowables = allowables(p);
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

    ps.z_bottom = mirrored && 2 * k >= kPlies ? 0.0 - state[kPlies - 1 - k].z_top : z;
    z += p.thickness;
    if (mirrored && 2 * (k + 1) > kPlies) {
      z = 0.0 - state[kPlies - 1 - k].z_bottom;
    } else if (mirrored && 2 * (k + 1) == kPlies) {
      z = 0;
    }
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
      if (!mirrored) {
#pragma GCC unroll 6
        for (int j = 0; j < 3; ++j) m[i + 3][j] += qb[i][j] * dz2;
      }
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
      if (!mirrored) nh[i + 3] += qf * dz2;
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

  // The held part exists only with a temperature (or, with everything, moisture)
  // difference; without it the scaled part is the whole response.
  const bool held = kEverything ? load.delta_t != 0 || load.delta_c != 0 : load.delta_t != 0;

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
  // The midplane responses to the thermal resultants alone (held) and to the resultants
  // alone (scaled).
  double x_held[6], x_scaled[6];
  if constexpr (kEverything) {
    // [A B; B D] in full, its inverse C = L^-T L^-1 (L^-1 by forward substitution), the
    // midplane responses C [N + N_H; M + M_H], C N_H and C N, and the engineering constants.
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
      double whole = 0, part_held = 0, part_scaled = 0;
#pragma GCC unroll 6
      for (int j = 0; j < 6; ++j) {
        whole += inverse[i][j] * (load.resultants[j] + nh[j]);
        part_held += inverse[i][j] * nh[j];
        part_scaled += inverse[i][j] * load.resultants[j];
      }
      out.midplane[i] = whole;
      x_held[i] = part_held;
      x_scaled[i] = part_scaled;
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
    cholesky_solve(l, inverse_pivot, load.resultants, x_scaled);
    if (held) cholesky_solve(l, inverse_pivot, nh, x_held);
  }

  // Each ply's material-axis stresses (held and scaled) at the midplane height and their
  // slopes in z, then the three faces (with everything, the whole strains and stresses in
  // both axes likewise).
  for (int k = 0; k < kPlies; ++k) {
    const PlyState& ps = state[k];
    const double zs[kFaces] = {ps.z_bottom, (ps.z_bottom + ps.z_top) / 2, ps.z_top};
    double held0[3] = {}, held_slope[3] = {}, scaled0[3], scaled_slope[3];
    ply_stress(ps, x_scaled, 0, 0, scaled0, scaled_slope);
    if (held) ply_stress(ps, x_held, ps.free1, ps.free2, held0, held_slope);
    if constexpr (kEverything) {
      const double* x = out.midplane;
      const double c = ps.c, s = ps.s;
      const double c2 = c * c, s2 = s * s, cs = c * s;
      double stress0_12[3], stress_slope_12[3];
      ply_stress(ps, out.midplane, ps.free1, ps.free2, stress0_12, stress_slope_12);
      const double strain0_12[3] = {c2 * x[0] + s2 * x[1] + cs * x[2],
                                    s2 * x[0] + c2 * x[1] - cs * x[2],
                                    2 * cs * (x[1] - x[0]) + (c2 - s2) * x[2]};
      const double kappa_12[3] = {c2 * x[3] + s2 * x[4] + cs * x[5],
                                  s2 * x[3] + c2 * x[4] - cs * x[5],
                                  2 * cs * (x[4] - x[3]) + (c2 - s2) * x[5]};
      double mechanical[3], stress0_xy[3], stress_slope_xy[3];
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) mechanical[i] = x[i] - ps.free_xy[i];
#pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        stress0_xy[i] =
            ps.qb[i][0] * mechanical[0] + ps.qb[i][1] * mechanical[1] + ps.qb[i][2] * mechanical[2];
        stress_slope_xy[i] = ps.qb[i][0] * x[3] + ps.qb[i][1] * x[4] + ps.qb[i][2] * x[5];
      }
#pragma GCC unroll 6
      for (int f = 0; f < kFaces; ++f) {
        const double zf = zs[f];
        out.z[k][f] = zf;
#pragma GCC unroll 6
        for (int i = 0; i < 3; ++i) {
          out.strain_xy[k][f][i] = x[i] + zf * x[i + 3];
          out.strain_12[k][f][i] = strain0_12[i] + zf * kappa_12[i];
          out.stress_xy[k][f][i] = stress0_xy[i] + zf * stress_slope_xy[i];
          out.stress_12[k][f][i] = stress0_12[i] + zf * stress_slope_12[i];
        }
      }
    }
#pragma GCC unroll 3
    for (int f = 0; f < kFaces; ++f) {
      const double zf = zs[f];
      double held_stress[3], scaled_stress[3];
#pragma GCC unroll 3
      for (int i = 0; i < 3; ++i) {
        held_stress[i] = out.held_12[k][f][i] = held0[i] + zf * held_slope[i];
        scaled_stress[i] = out.scaled_12[k][f][i] = scaled0[i] + zf * scaled_slope[i];
      }
      if constexpr (kWithCriteria) {
        load_factors<kEverything>(ps.allowables, held_stress, scaled_stress, out.load_factor[k][f],
                                  out.mode[k][f], &out.puck_angle[k][f]);
      }
    }
  }

  if constexpr (kWithCriteria) {
    // The smallest load factor per criterion, then the lowest point within a relative 1e-9
    // of it.
    for (int criterion = 0; criterion < kCriteria; ++criterion) {
      double least = kNone;
      for (int k = 0; k < kPlies; ++k) {
#pragma GCC unroll 3
        for (int f = 0; f < kFaces; ++f) least = std::min(least, out.load_factor[k][f][criterion]);
      }
      FirstPly& first = out.first[criterion];
      first = {kNone, 0, 0, kNoMode};
      if (least == kNone) continue;
      const double bound = least + 1e-9 * least;
      int k = 0, f = 0;
      while (out.load_factor[k][f][criterion] > bound) {
        if (++f == kFaces) f = 0, ++k;
      }
      first = {least, k + 1, f, kEverything ? out.mode[k][f][criterion] : kNoMode};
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
