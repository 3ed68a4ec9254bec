#include "clt/failure_criteria.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace clt {
namespace {

// A stress state scaled by m = 2^-e, the power of two that brings its largest magnitude into
// [1, 2), and m itself: a ratio of the scaled state times m is the ratio of the state.
// (m * x is std::ldexp(x, -e) for every x whose result is a normal number.) A state whose
// largest magnitude is zero, subnormal or not finite is left as it is (m = 1).
struct Normalised {
  double s1, s2, t12;
  double m;
};

Normalised normalised(const Vector3d& s) {
  const double largest = std::max(std::max(std::abs(s[0]), std::abs(s[1])), std::abs(s[2]));
  const int biased = static_cast<int>(std::bit_cast<std::uint64_t>(largest) >> 52);
  if (biased == 0 || biased >= 2047) return {s[0], s[1], s[2], 1.0};
  // largest = f 2^(biased - 1023) with f in [1, 2): m = 2^(1023 - biased), whose biased
  // exponent is 2046 - biased; at the very top of the range (biased 2046) that would be the
  // subnormal 2^-1023, so m = 2^-1022 there (the largest scaled magnitude then in [2, 4)).
  const std::uint64_t m_biased = static_cast<std::uint64_t>(std::max(2046 - biased, 1));
  const double m = std::bit_cast<double>(m_biased << 52);
  return {s[0] * m, s[1] * m, s[2] * m, m};
}

// A ratio of the scaled state: none when mode is kNone (every ratio has a mode).
struct Ratio {
  double value = 0;
  FailureMode mode = FailureMode::kNone;
};

// Scaled back by m.
void store(const Ratio& r, double m, StrengthRatio& out) {
  if (r.mode == FailureMode::kNone) {
    out.value.reset();
  } else {
    out.value = r.value * m;
  }
  out.mode = r.mode;
}

StrengthRatio stored(const Ratio& r, double m) {
  StrengthRatio out;
  store(r, m, out);
  return out;
}

// Whether x is a positive normal number within 2^+-range (a NaN, an infinity, zero or a
// negative number is not), read from the exponent field (a negative number's sign bit puts
// it out of range).
bool within(double x, int range) {
  return (std::bit_cast<std::uint64_t>(x) >> 52) - std::uint64_t(1023 - range) <=
         std::uint64_t(2 * range);
}

constexpr FailureMode kComponentModes[3] = {FailureMode::kFibre, FailureMode::kMatrix,
                                            FailureMode::kShear};

// The ratio of a maximum criterion: the smallest of its three components' ratios (allowable
// over the value in its sign's direction; a zero value gives none), with the mode of the
// first component that governs, a component taking over when its rounded quotient is
// strictly smaller. `allowable` holds each component's tension and compression allowables,
// `inverse` their reciprocals.
//
// The components are first ranked by their indices, value times reciprocal allowable, each
// within a relative 2^-52 of the reciprocal of its exact ratio. When the largest index is a
// moderate number and exceeds every other by more than a relative 2^-48, its exact ratio is
// smaller than every other by more than 2^-49, and so is its correctly rounded quotient: the
// only quotient then formed. Otherwise (too close to tell, or numbers near the ends of the
// range) every quotient is formed and compared. So the governing component and its ratio are
// bit for bit those of comparing the quotients, with one division instead of three.
[[gnu::always_inline]] inline Ratio maximum_criterion(const double (&value)[3],
                                                     const std::array<double, 6>& allowable,
                                                     const std::array<double, 6>& inverse,
                                                     bool moderate) {
  if (moderate) {
    double index[3];  // 0 for a zero value; a NaN only fails the test below
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      const double v = value[i];
      index[i] = std::abs(v) * (v > 0 ? inverse[2 * i] : inverse[2 * i + 1]);
    }
    int w = 0;
    if (index[1] > index[w]) w = 1;
    if (index[2] > index[w]) w = 2;
    const double largest = index[w];
    if (largest == 0) return {};  // no component: moderate reciprocals are positive
    const double bound = largest - largest * 0x1p-48;
    const int near = (index[0] > bound) + (index[1] > bound) + (index[2] > bound);
    if (near == 1 && within(largest, 900)) {
      const double v = value[w];
      return {v > 0 ? allowable[2 * w] / v : allowable[2 * w + 1] / -v, kComponentModes[w]};
    }
  }
  Ratio r;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const double v = value[i];
    double q;
    if (v > 0) {
      q = allowable[2 * i] / v;
    } else if (v < 0) {
      q = allowable[2 * i + 1] / -v;
    } else {
      continue;
    }
    if (r.mode == FailureMode::kNone || q < r.value) r = {q, kComponentModes[i]};
  }
  return r;
}

// R for an index that grows with the square of the stress: false when the index is not
// positive.
bool quadratic_index_ratio(double index, double& r) {
  if (!(index > 0)) return false;
  r = 1 / std::sqrt(index);
  return true;
}

// The positive root of a R^2 + b R = 1 (see quadratic_strength_ratio): false when there is
// none.
bool quadratic_root(double a, double b, double& r) {
  const double root = std::sqrt(b * b + 4 * a);
  if (b >= 0) {
    const double denominator = b + root;
    if (!(denominator > 0)) return false;
    r = 2 / denominator;
    return true;
  }
  // b < 0: the root and -b add; a = 0 leaves a linear index that only falls.
  if (!(a > 0)) return false;
  r = (root - b) / (2 * a);
  return true;
}

// The first t > 0 at which a t^2 + b t + c reaches 1 from c < 1 (rest = 1 - c > 0): the
// positive root of a t^2 + b t = rest, in the forms free of cancellation (b >= 0:
// 2 rest/(b + sqrt(b^2 + 4 a rest)); b < 0: (sqrt(b^2 + 4 a rest) - b)/(2a)), whose only
// division comes after the root. False when it is never reached.
bool path_root(double a, double b, double rest, double& t) {
  const double root = std::sqrt(b * b + 4 * a * rest);
  if (b >= 0) {
    const double denominator = b + root;
    if (!(denominator > 0)) return false;
    t = 2 * rest / denominator;
    return true;
  }
  if (!(a > 0)) return false;
  t = (root - b) / (2 * a);
  return true;
}

Ratio with_mode(bool reached, double value, FailureMode mode) {
  if (!reached) return {};
  return {value, mode};
}

double square(double x) { return x * x; }

// What the interactive criteria (Tsai-Hill, Tsai-Wu, Hashin) share of a scaled state: the
// strengths X and Y by the signs of s1 and s2 and the quotients s1/X, s2/Y and t12/S.
struct Quotients {
  double x, y;
  double q1, q2, q12;
};

Quotients quotients(const Normalised& n, const Strengths& st) {
  Quotients q;
  q.x = n.s1 >= 0 ? st.xt : st.xc;
  q.y = n.s2 >= 0 ? st.yt : st.yc;
  q.q1 = n.s1 / q.x;
  q.q2 = n.s2 / q.y;
  q.q12 = n.t12 / st.s;
  return q;
}

// Fibre when |s1|/X is the largest of |s1|/X, |s2|/Y and |t12|/S (X, Y by sign): |s1/X| is
// |s1|/X exactly, X being positive.
FailureMode interactive_mode(const Quotients& q) {
  const double fibre = std::abs(q.q1);
  return fibre >= std::abs(q.q2) && fibre >= std::abs(q.q12) ? FailureMode::kFibre
                                                             : FailureMode::kMatrix;
}

// The criteria on a scaled state. The table's functions and the fused strength_ratios both
// call these, so that the two agree bit for bit.
Ratio max_stress_of(const Normalised& n, const CriterionConstants& c) {
  const double value[3] = {n.s1, n.s2, std::abs(n.t12)};
  return maximum_criterion(value, c.stress_allowables, c.inverse_stress_allowables,
                           c.moderate);
}

Ratio max_strain_of(const Normalised& n, const CriterionConstants& c) {
  const double e1 = c.s11 * n.s1 + c.s12 * n.s2;
  const double e2 = c.s12 * n.s1 + c.s22 * n.s2;
  const double g12 = c.s66 * n.t12;
  const double value[3] = {e1, e2, std::abs(g12)};
  return maximum_criterion(value, c.strain_allowables, c.inverse_strain_allowables,
                           c.moderate);
}

Ratio tsai_hill_of(const Normalised& n, const Quotients& q, FailureMode mode) {
  double r = 0;
  const bool reached = quadratic_index_ratio(
      square(q.q1) - n.s1 * n.s2 / (q.x * q.x) + square(q.q2) + square(q.q12), r);
  return with_mode(reached, r, mode);
}

Ratio tsai_wu_of(const Normalised& n, const CriterionConstants& c, FailureMode mode) {
  const double s1 = n.s1, s2 = n.s2, t12 = n.t12;
  double r = 0;
  const bool reached = quadratic_root(
      c.f11 * s1 * s1 + c.f22 * s2 * s2 + c.f66 * t12 * t12 + 2 * c.f12 * s1 * s2,
      c.f1 * s1 + c.f2 * s2, r);
  return with_mode(reached, r, mode);
}

// Fibre: (s1/Xt)^2 + (t12/S)^2 in tension, (s1/Xc)^2 in compression (q1 is s1/X by sign).
Ratio hashin_fibre_of(const Normalised& n, const Quotients& q) {
  double r = 0;
  const bool reached =
      quadratic_index_ratio(n.s1 >= 0 ? square(q.q1) + square(q.q12) : square(q.q1), r);
  return with_mode(reached, r, FailureMode::kFibre);
}

Ratio hashin_matrix_of(const Normalised& n, const CriterionConstants& c, const Quotients& q) {
  double r = 0;
  bool reached;
  if (n.s2 >= 0) {
    reached = quadratic_index_ratio(square(q.q2) + square(q.q12), r);
  } else {
    const double s2 = n.s2;
    reached = quadratic_root(square(s2 / (2 * c.strengths.s)) + square(q.q12),
                             c.hashin_k * s2 / c.strengths.yc, r);
  }
  return with_mode(reached, r, FailureMode::kMatrix);
}

// Puck's fibre fracture: s1/Xt in tension, -s1/Xc in compression.
Ratio puck_fibre_of(const Normalised& n, const Strengths& st) {
  if (n.s1 > 0) return {st.xt / n.s1, FailureMode::kFibre};
  if (n.s1 < 0) return {st.xc / -n.s1, FailureMode::kFibre};
  return {};
}

// Mode B while |s2| <= (R⊥⊥A/t21c) |t12| (the boundary itself is B's, as Puck states it).
bool puck_mode_b(double s2, double t12, const CriterionConstants& c) {
  return -s2 <= c.puck_boundary * std::abs(t12);
}

// Puck's inter-fibre fracture: 1/f with f the exposure of the mode that s2 and t12 select.
Ratio puck_inter_fibre_of(const Normalised& n, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  const double s2 = n.s2, t12 = n.t12;
  double f;
  FailureMode mode;
  if (s2 >= 0) {
    f = std::sqrt(square(t12 / st.s) + square(c.puck_a * s2)) + c.puck_p_perp_par_t * s2 / st.s;
    mode = FailureMode::kA;
  } else if (puck_mode_b(s2, t12, c)) {
    // sqrt(t^2 + (p s2)^2) + p s2 with s2 < 0 cancels; t^2 / (sqrt(t^2 + (p s2)^2) - p s2)
    // is the same number without the cancellation.
    const double ps2 = c.puck_p_perp_par_c * s2;
    f = t12 * t12 / ((std::sqrt(t12 * t12 + ps2 * ps2) - ps2) * st.s);
    mode = FailureMode::kB;
  } else {
    f = (square(t12 / (2 * (1 + c.puck_p_perp_perp_c) * st.s)) + square(s2 / st.yc)) *
        (st.yc / -s2);
    mode = FailureMode::kC;
  }
  if (!(f > 0)) return {};
  return {1 / f, mode};
}

// The smaller of two parts' ratios, the first's when equal; none only when both are.
Ratio smaller(const Ratio& first, const Ratio& second) {
  if (second.mode == FailureMode::kNone) return first;
  if (first.mode == FailureMode::kNone || second.value < first.value) return second;
  return first;
}

// Load factors along sigma(lambda) = held + lambda scaled, with the scaled state normalised
// (a load factor of it times m is that of the state).

// h + t m along the path.
struct Linear {
  double h, m;
};

// a t^2 + b t + c.
struct Quadratic {
  double a = 0, b = 0, c = 0;
  Quadratic& operator+=(const Quadratic& o) {
    a += o.a, b += o.b, c += o.c;
    return *this;
  }
};

Quadratic squared(const Linear& u) { return {u.m * u.m, 2 * u.h * u.m, u.h * u.h}; }
Quadratic product(const Linear& u, const Linear& v) {
  return {u.m * v.m, u.h * v.m + u.m * v.h, u.h * v.h};
}
Quadratic linear(const Linear& u) { return {0, u.m, u.h}; }
Linear times(double k, const Linear& u) { return {k * u.h, k * u.m}; }

// The maximum criteria along the path, given that no component reaches its allowable at
// lambda = 0: each component reaches the allowable in its direction of travel at
// (allowable - h) / m; the smallest governs, the first of equal ones.
Ratio maximum_load_factor(const double (&held)[3], const double (&scaled)[3],
                          const std::array<double, 6>& allowable) {
  Ratio r;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const double m = scaled[i];
    double q;
    if (m > 0) {
      q = (allowable[2 * i] - held[i]) / m;
    } else if (m < 0) {
      q = (allowable[2 * i + 1] + held[i]) / -m;
    } else {
      continue;
    }
    if (r.mode == FailureMode::kNone || q < r.value) r = {q, kComponentModes[i]};
  }
  return r;
}

// The branches of a piece of the path: whether s1 and s2 are >= 0 on it.
struct Branches {
  bool tension1, tension2;
};

// Whether a component h + lambda m of a path is >= 0 inside a piece between its cuts: once it
// has changed sign (`crossed`), that of its direction of travel; before, its held sign (or,
// held at 0, the direction it leaves 0 in). Read from the signs, not from the cuts, it needs
// no division.
bool nonnegative_inside(double h, double m, bool crossed) {
  return crossed || h == 0 ? m >= 0 : h >= 0;
}

// The smallest lambda >= 0 at which index(s, branches) (a quadratic in t for the state
// s = {s1, s2, t12}, each h + t m) reaches 1, given that it is below 1 at lambda = 0. The
// path is cut where s1 or s2 (those that signed1, signed2 mark) changes sign; on each
// piece [lo, hi] the index, taken about lo (lambda = lo + t), is a t^2 + b t + c with the
// piece's branches: c >= 1 fails at lo (the index jumps at a sign change), else the first
// root of a t^2 + b t = 1 - c, if within the piece. `reached` is false when no piece reaches 1.
template <class Index>
bool piecewise_load_factor(const Vector3d& held, const Vector3d& scaled, bool signed1, bool signed2,
                           Index index, double& lambda) {
  double cuts[2];
  int cut_components[2];
  int n = 0;
  const bool is_signed[2] = {signed1, signed2};
#pragma GCC unroll 2
  for (int i = 0; i < 2; ++i) {
    if (!is_signed[i] || scaled[i] == 0) continue;
    const double b = -held[i] / scaled[i];
    if (b > 0) cuts[n] = b, cut_components[n] = i, ++n;
  }
  if (n == 2 && cuts[1] < cuts[0]) {
    std::swap(cuts[0], cuts[1]);
    std::swap(cut_components[0], cut_components[1]);
  }
  bool crossed[2] = {false, false};  // whether s1, s2 changed sign at or before lo
  double lo = 0;
  for (int piece = 0; piece <= n; ++piece) {
    const bool last = piece == n;
    const double hi = last ? std::numeric_limits<double>::infinity() : cuts[piece];
    Vector3d start;
    // At lo = 0 this is held itself: the held state has no -0 (its residues and noise are
    // +0), and held + (+-0) is held.
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) start[i] = held[i] + lo * scaled[i];
    // The components that change sign at lo are exactly 0 there.
    for (int j = 0; j < piece; ++j) {
      if (cuts[j] == lo) start[cut_components[j]] = 0;
    }
    Branches br;
    bool tension[2];
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) tension[i] = nonnegative_inside(held[i], scaled[i], crossed[i]);
    br.tension1 = tension[0], br.tension2 = tension[1];
    const Linear s[3] = {{start[0], scaled[0]}, {start[1], scaled[1]}, {start[2], scaled[2]}};
    const Quadratic q = index(s, br);
    const double rest = 1 - q.c;
    if (!(rest > 0)) {
      lambda = lo;
      return true;
    }
    double t;
    if (path_root(q.a, q.b, rest, t) && lo + t <= hi) {
      lambda = lo + t;
      return true;
    }
    if (!last) crossed[cut_components[piece]] = true;
    lo = hi;
  }
  return false;
}

// u divided by the allowable `i` of {Xt, Xc, Yt, Yc, S}, as a product with its reciprocal,
// which, unlike a division, does not hold up the arithmetic that follows. (Along a path the
// scaled state is normalised and the strengths are not: strengths far outside 2^+-500 give no
// meaningful load factors either way.)
Linear per(const Linear& u, const CriterionConstants& c, int i) {
  return times(c.inverse_stress_allowables[i], u);
}
constexpr int kXt = 0, kXc = 1, kYt = 2, kYc = 3, kS = 4;

Quadratic tsai_hill_index(const Linear (&s)[3], const Branches& br, const CriterionConstants& c) {
  const int x = br.tension1 ? kXt : kXc;
  const int y = br.tension2 ? kYt : kYc;
  const Linear q1 = per(s[0], c, x);
  Quadratic q = squared(q1);
  Quadratic cross = product(q1, per(s[1], c, x));
  q += {-cross.a, -cross.b, -cross.c};
  q += squared(per(s[1], c, y));
  q += squared(per(s[2], c, kS));
  return q;
}

Quadratic tsai_wu_index(const Linear (&s)[3], const CriterionConstants& c) {
  Quadratic q = linear(times(c.f1, s[0]));
  q += linear(times(c.f2, s[1]));
  q += product(times(c.f11, s[0]), s[0]);
  q += product(times(c.f22, s[1]), s[1]);
  q += product(times(c.f66, s[2]), s[2]);
  q += product(times(2 * c.f12, s[0]), s[1]);
  return q;
}

Quadratic hashin_fibre_index(const Linear (&s)[3], const Branches& br,
                             const CriterionConstants& c) {
  if (!br.tension1) return squared(per(s[0], c, kXc));
  Quadratic q = squared(per(s[0], c, kXt));
  q += squared(per(s[2], c, kS));
  return q;
}

Quadratic hashin_matrix_index(const Linear (&s)[3], const Branches& br,
                              const CriterionConstants& c) {
  Quadratic q = squared(per(s[2], c, kS));
  if (br.tension2) {
    q += squared(per(s[1], c, kYt));
  } else {
    // s2/(2S): 1/(2S) is half of 1/S exactly.
    q += squared(times(c.inverse_stress_allowables[kS] / 2, s[1]));
    q += linear(times(c.hashin_k_over_yc, s[1]));
  }
  return q;
}

// The fibre or matrix mode of Tsai-Hill and Tsai-Wu at the point lambda of the path.
// With moderate strengths the quotients are products with their reciprocals, which do not
// wait on a division each.
FailureMode interactive_mode_at(const Vector3d& held, const Vector3d& scaled, double lambda,
                                const CriterionConstants& c) {
  const Normalised n{held[0] + lambda * scaled[0], held[1] + lambda * scaled[1],
                     held[2] + lambda * scaled[2], 1.0};
  if (!c.moderate) return interactive_mode(quotients(n, c.strengths));
  const std::array<double, 6>& inverse = c.inverse_stress_allowables;  // Xt Xc Yt Yc S S
  const double fibre = std::abs(n.s1) * (n.s1 >= 0 ? inverse[0] : inverse[1]);
  const double matrix = std::abs(n.s2) * (n.s2 >= 0 ? inverse[2] : inverse[3]);
  const double shear = std::abs(n.t12) * inverse[4];
  return fibre >= matrix && fibre >= shear ? FailureMode::kFibre : FailureMode::kMatrix;
}

// The held state without its residues, and without components below 1e-12 of their smaller
// strength: the noise that rounding leaves of a held stress that is zero in theory (a
// unidirectional or isotropic laminate cooled), which would otherwise choose a criterion's
// branch by its sign where the scaled state has no such component.
Vector3d held_without_noise(const Vector3d& held_12, const CriterionConstants& c) {
  Vector3d held = without_residues(held_12);
  const Strengths& st = c.strengths;
  const double noise[3] = {1e-12 * std::min(st.xt, st.xc), 1e-12 * std::min(st.yt, st.yc),
                           1e-12 * st.s};
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    if (std::abs(held[i]) < noise[i]) held[i] = 0;
  }
  return held;
}

// What every load factor shares: the residues and the held state's noise removed, the held
// state alone checked at lambda = 0 by the criterion's whole-state ratio (R <= 1 there is an
// index of 1 or more, and its mode that of the largest part), the scaled state normalised,
// and `along` (held, scaled normalised, constants) -> Ratio for the rest of the path.
template <class Along>
StrengthRatio load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                          const CriterionConstants& c,
                          StrengthRatio (*whole)(const Vector3d&, const CriterionConstants&),
                          Along along) {
  const Vector3d held = held_without_noise(held_12, c);
  const Vector3d scaled = without_residues(scaled_12);
  if (held[0] == 0 && held[1] == 0 && held[2] == 0) return whole(scaled, c);
  if (!short_of_every_criterion(held, c)) {
    const StrengthRatio at_zero = whole(held, c);
    if (at_zero.value && *at_zero.value <= 1) return {0.0, at_zero.mode};
  }
  const Normalised n = normalised(scaled);
  if (n.s1 == 0 && n.s2 == 0 && n.t12 == 0) return {};
  return stored(along(held, Vector3d{n.s1, n.s2, n.t12}, c), n.m);
}

Ratio max_stress_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  const double h[3] = {held[0], held[1], held[2]};
  const double m[3] = {scaled[0], scaled[1], scaled[2]};
  return maximum_load_factor(h, m, c.stress_allowables);
}

Vector3d mechanical_strain(const Vector3d& s, const CriterionConstants& c) {
  return {c.s11 * s[0] + c.s12 * s[1], c.s12 * s[0] + c.s22 * s[1], c.s66 * s[2]};
}

Ratio max_strain_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  const Vector3d eh = without_residues(mechanical_strain(held, c));
  const Vector3d em = without_residues(mechanical_strain(scaled, c));
  const double h[3] = {eh[0], eh[1], eh[2]};
  const double m[3] = {em[0], em[1], em[2]};
  return maximum_load_factor(h, m, c.strain_allowables);
}

Ratio tsai_hill_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, true, true,
          [&](const Linear(&s)[3], const Branches& br) {
            return tsai_hill_index(s, br, c);
          },
          lambda)) {
    return {};
  }
  return {lambda, interactive_mode_at(held, scaled, lambda, c)};
}

Ratio tsai_wu_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, false, false,
          [&](const Linear(&s)[3], const Branches&) { return tsai_wu_index(s, c); }, lambda)) {
    return {};
  }
  return {lambda, interactive_mode_at(held, scaled, lambda, c)};
}

Ratio hashin_fibre_along(const Vector3d& held, const Vector3d& scaled,
                         const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, true, false,
          [&](const Linear(&s)[3], const Branches& br) {
            return hashin_fibre_index(s, br, c);
          },
          lambda)) {
    return {};
  }
  return {lambda, FailureMode::kFibre};
}

Ratio hashin_matrix_along(const Vector3d& held, const Vector3d& scaled,
                          const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, false, true,
          [&](const Linear(&s)[3], const Branches& br) { return hashin_matrix_index(s, br, c); },
          lambda)) {
    return {};
  }
  return {lambda, FailureMode::kMatrix};
}

// The real roots of q.a t^2 + q.b t + q.c = 0 into `roots`, ascending (a double root once),
// by the forms free of cancellation; the count.
int quadratic_roots(const Quadratic& q, double (&roots)[2]) {
  if (q.a == 0) {
    if (q.b == 0) return 0;
    roots[0] = -q.c / q.b;
    return 1;
  }
  const double discriminant = q.b * q.b - 4 * q.a * q.c;
  if (!(discriminant >= 0)) return 0;
  const double h = -(q.b + std::copysign(std::sqrt(discriminant), q.b)) / 2;
  if (h == 0) {  // b = c = 0
    roots[0] = 0;
    return 1;
  }
  roots[0] = h / q.a;
  roots[1] = q.c / h;
  if (roots[1] < roots[0]) std::swap(roots[0], roots[1]);
  return roots[0] == roots[1] ? 1 : 2;
}

// Puck's fibre fracture along the path, given that |s1| is below its strength at lambda = 0:
// s1 reaches Xt or -Xc, whichever it travels to.
Ratio puck_fibre_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  const double m = scaled[0];
  if (m > 0) return {(c.strengths.xt - held[0]) / m, FailureMode::kFibre};
  if (m < 0) return {(c.strengths.xc + held[0]) / -m, FailureMode::kFibre};
  return {};
}

// Puck's inter-fibre fracture along the path, given that f < 1 at lambda = 0. The path is cut
// where s2 changes sign and where s2 + k t12 or s2 - k t12 (k = R⊥⊥A/t21c) does: between the
// cuts one mode holds. On a piece starting at lo, with lambda = lo + t, f = 1 is P(t) = 0 for
//   A: P = (t12/S)^2 + (1 - 2 p⊥∥+ Yt/S) (s2/Yt)^2 + 2 p⊥∥+ s2/S - 1
//      (sqrt(Q) = 1 - p⊥∥+ s2/S squared; f < 1 keeps the right side positive up to the
//      first root, so that root is f's and no other root matters),
//   B: P = (t12/S)^2 + 2 p⊥∥- s2/S - 1 (likewise, its right side S - p⊥∥- s2 > 0),
//   C: P = (t12/(2 (1 + p⊥⊥-) S))^2 + (s2/Yc)^2 + s2/Yc (f = 1 times -s2/Yc > 0),
// each a quadratic a t^2 + b t + P(0) with P(0) < 0 while f < 1: its first positive root,
// if within the piece (in C the first that is not the origin s2 = t12 = 0). f is continuous
// across the cuts, so it is below 1 where each piece starts unless an earlier piece reached 1.
Ratio puck_inter_fibre_along(const Vector3d& held, const Vector3d& scaled,
                             const CriterionConstants& c) {
  const double k = c.puck_boundary;
  const Linear g[3] = {{held[1], scaled[1]},
                       {held[1] + k * held[2], scaled[1] + k * scaled[2]},
                       {held[1] - k * held[2], scaled[1] - k * scaled[2]}};
  double cuts[3];
  int cut_of[3];
  int n = 0;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    if (g[i].m == 0) continue;
    const double b = -g[i].h / g[i].m;
    if (b > 0) cuts[n] = b, cut_of[n] = i, ++n;
  }
  for (int i = 1; i < n; ++i) {  // three at most: insertion
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) {
      std::swap(cuts[j], cuts[j - 1]);
      std::swap(cut_of[j], cut_of[j - 1]);
    }
  }
  bool crossed[3] = {false, false, false};  // whether each changed sign at or before lo
  double lo = 0;
  for (int piece = 0; piece <= n; ++piece) {
    const bool last = piece == n;
    const double hi = last ? std::numeric_limits<double>::infinity() : cuts[piece];
    double s2 = held[1] + lo * scaled[1];  // held itself at lo = 0 (see piecewise_load_factor)
    const double t12 = held[2] + lo * scaled[2];
    for (int j = 0; j < piece; ++j) {
      if (cuts[j] == lo && cut_of[j] == 0) s2 = 0;  // s2 changes sign exactly here
    }
    bool positive[3];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) positive[i] = nonnegative_inside(g[i].h, g[i].m, crossed[i]);
    const FailureMode mode = positive[0]                  ? FailureMode::kA
                             : positive[1] || positive[2] ? FailureMode::kB
                                                          : FailureMode::kC;
    const Linear sigma{s2, scaled[1]}, tau{t12, scaled[2]};
    Quadratic p = squared(per(tau, c, kS));
    if (mode == FailureMode::kC) {
      p = squared(times(c.puck_c_inverse, tau));
      const Linear q2 = per(sigma, c, kYc);
      p += squared(q2);
      p += linear(q2);
      // P = 0 is f = 1 multiplied by -s2/Yc, which also vanishes where the path passes
      // through s2 = t12 = 0 (as a path with t12 = 0 throughout does when s2 changes
      // sign). A point where f >= 1 in mode C has |s2| >= R⊥⊥A (the C branch of the
      // envelope runs from s2 = -R⊥⊥A to -Yc, f being homogeneous), so a root with |s2|
      // below R⊥⊥A/2 is that origin, not a failure.
      const double least = c.puck_r_perp_perp_a / 2;
      if (p.c >= 0 && -s2 >= least) return {lo, mode};
      double roots[2];
      const int count = quadratic_roots(p, roots);
      for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        if (t >= 0 && lo + t <= hi && -(s2 + t * scaled[1]) >= least) return {lo + t, mode};
      }
      if (!last) crossed[cut_of[piece]] = true;
      lo = hi;
      continue;
    }
    if (mode == FailureMode::kA) {
      const Quadratic q = squared(per(sigma, c, kYt));
      const double a = c.puck_a_path;
      p += {a * q.a, a * q.b, a * q.c};
      p += linear(times(c.puck_a_linear, sigma));
    } else {
      p += linear(times(c.puck_b_linear, sigma));
    }
    const double rest = 1 - p.c;  // -P(0)
    if (!(rest > 0)) return {lo, mode};
    double t;
    if (path_root(p.a, p.b, rest, t) && lo + t <= hi) return {lo + t, mode};
    if (!last) crossed[cut_of[piece]] = true;
    lo = hi;
  }
  return {};
}

Ratio puck_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  return smaller(puck_fibre_along(held, scaled, c), puck_inter_fibre_along(held, scaled, c));
}

}  // namespace

StrengthRatio max_stress_load_factor(const Vector3d& held, const Vector3d& scaled,
                                     const CriterionConstants& c) {
  return load_factor(held, scaled, c, max_stress_ratio, max_stress_along);
}

StrengthRatio max_strain_load_factor(const Vector3d& held, const Vector3d& scaled,
                                     const CriterionConstants& c) {
  return load_factor(held, scaled, c, max_strain_ratio, max_strain_along);
}

StrengthRatio tsai_hill_load_factor(const Vector3d& held, const Vector3d& scaled,
                                    const CriterionConstants& c) {
  return load_factor(held, scaled, c, tsai_hill_ratio, tsai_hill_along);
}

StrengthRatio tsai_wu_load_factor(const Vector3d& held, const Vector3d& scaled,
                                  const CriterionConstants& c) {
  return load_factor(held, scaled, c, tsai_wu_ratio, tsai_wu_along);
}

StrengthRatio hashin_fibre_load_factor(const Vector3d& held, const Vector3d& scaled,
                                       const CriterionConstants& c) {
  return load_factor(held, scaled, c, hashin_fibre_ratio, hashin_fibre_along);
}

StrengthRatio hashin_matrix_load_factor(const Vector3d& held, const Vector3d& scaled,
                                        const CriterionConstants& c) {
  return load_factor(held, scaled, c, hashin_matrix_ratio, hashin_matrix_along);
}

StrengthRatio puck_fibre_load_factor(const Vector3d& held, const Vector3d& scaled,
                                     const CriterionConstants& c) {
  return load_factor(held, scaled, c, puck_fibre_ratio, puck_fibre_along);
}

StrengthRatio puck_inter_fibre_load_factor(const Vector3d& held, const Vector3d& scaled,
                                           const CriterionConstants& c) {
  return load_factor(held, scaled, c, puck_inter_fibre_ratio, puck_inter_fibre_along);
}

StrengthRatio puck_load_factor(const Vector3d& held, const Vector3d& scaled,
                               const CriterionConstants& c) {
  return load_factor(held, scaled, c, puck_ratio, puck_along);
}

std::string_view failure_mode_name(FailureMode mode) {
  switch (mode) {
    case FailureMode::kFibre:
      return "fibre";
    case FailureMode::kMatrix:
      return "matrix";
    case FailureMode::kShear:
      return "shear";
    case FailureMode::kA:
      return "A";
    case FailureMode::kB:
      return "B";
    case FailureMode::kC:
      return "C";
    case FailureMode::kNone:
      break;
  }
  return "";
}

CriterionConstants criterion_constants(const Lamina& lamina, const Strengths& st,
                                       const CriterionParameters& parameters) {
  CriterionConstants c;
  c.strengths = st;
  c.s11 = 1 / lamina.e1;
  c.s12 = -lamina.nu12 / lamina.e1;
  c.s22 = 1 / lamina.e2;
  c.s66 = 1 / lamina.g12;
  c.e1t = st.xt / lamina.e1;
  c.e1c = st.xc / lamina.e1;
  c.e2t = st.yt / lamina.e2;
  c.e2c = st.yc / lamina.e2;
  c.g12u = st.s / lamina.g12;
  c.f1 = 1 / st.xt - 1 / st.xc;
  c.f2 = 1 / st.yt - 1 / st.yc;
  c.f11 = 1 / (st.xt * st.xc);
  c.f22 = 1 / (st.yt * st.yc);
  c.f66 = 1 / (st.s * st.s);
  c.f12 = parameters.f12_star * std::sqrt(c.f11 * c.f22);
  c.hashin_k = square(st.yc / (2 * st.s)) - 1;
  c.hashin_k_over_yc = c.hashin_k / st.yc;
  const double pt = parameters.p_perp_par_t, pc = parameters.p_perp_par_c;
  c.puck_p_perp_par_t = pt;
  c.puck_p_perp_par_c = pc;
  // R⊥⊥A = S/(2 pc) (sqrt(1 + 2 pc Yc/S) - 1), written without the cancellation of the
  // difference (and so also for pc = 0, where it is Yc/2).
  c.puck_r_perp_perp_a = st.yc / (std::sqrt(1 + 2 * pc * st.yc / st.s) + 1);
  c.puck_p_perp_perp_c = pc * c.puck_r_perp_perp_a / st.s;
  c.puck_tau21c = st.s * std::sqrt(1 + 2 * c.puck_p_perp_perp_c);
  c.puck_boundary = c.puck_r_perp_perp_a / c.puck_tau21c;
  c.puck_a = (1 - pt * st.yt / st.s) / st.yt;
  c.puck_c_inverse = 1 / (2 * (1 + c.puck_p_perp_perp_c) * st.s);
  c.puck_a_path = 1 - 2 * pt * st.yt / st.s;
  c.puck_a_linear = 2 * pt / st.s;
  c.puck_b_linear = 2 * pc / st.s;
  c.stress_allowables = {st.xt, st.xc, st.yt, st.yc, st.s, st.s};
  c.strain_allowables = {c.e1t, c.e1c, c.e2t, c.e2c, c.g12u, c.g12u};
  c.moderate = true;
  for (int i = 0; i < 6; ++i) {
    c.moderate = c.moderate && within(c.stress_allowables[i], 500) &&
                 within(c.strain_allowables[i], 500);
    c.inverse_stress_allowables[i] = 1 / c.stress_allowables[i];
    c.inverse_strain_allowables[i] = 1 / c.strain_allowables[i];
  }
  return c;
}

bool short_of_every_criterion(const Vector3d& stress_12, const CriterionConstants& c) {
  static_assert(kCriterionCount == 7, "a new criterion needs its bound here");
  const std::array<double, 6>& inverse = c.inverse_stress_allowables;  // Xt Xc Yt Yc S S
  const double s1 = stress_12[0], s2 = stress_12[1], t12 = stress_12[2];
  const double ix = s1 >= 0 ? inverse[0] : inverse[1];
  const double a1 = std::abs(s1) * ix;                                  // |s1|/X
  const double a2 = std::abs(s2) * (s2 >= 0 ? inverse[2] : inverse[3]);  // |s2|/Y
  const double a12 = std::abs(t12) * inverse[4];                        // |t12|/S
  // Max stress and Puck's fibre fracture.
  double bound = std::max(std::max(a1, a2), a12);
  // Max strain.
  const double e1 = c.s11 * s1 + c.s12 * s2, e2 = c.s12 * s1 + c.s22 * s2;
  const std::array<double, 6>& strain = c.inverse_strain_allowables;
  bound = std::max(bound, std::abs(e1) * (e1 >= 0 ? strain[0] : strain[1]));
  bound = std::max(bound, std::abs(e2) * (e2 >= 0 ? strain[2] : strain[3]));
  bound = std::max(bound, std::abs(c.s66 * t12) * strain[4]);
  // Tsai-Hill, which also bounds Hashin's fibre part and its matrix part in tension.
  bound = std::max(bound, a1 * a1 + a1 * std::abs(s2) * ix + a2 * a2 + a12 * a12);
  // Tsai-Wu.
  bound = std::max(bound, std::abs(c.f1 * s1) + std::abs(c.f2 * s2) + c.f11 * s1 * s1 +
                              c.f22 * s2 * s2 + c.f66 * t12 * t12 +
                              2 * std::abs(c.f12 * s1 * s2));
  // Hashin's matrix part in compression: (s2/(2S))^2 + (t12/S)^2 + k s2/Yc.
  if (s2 < 0) {
    bound = std::max(bound, square(s2 * inverse[4] / 2) + a12 * a12 +
                                std::abs(c.hashin_k * s2 * inverse[3]));
  }
  // Puck's inter-fibre fracture: mode A by sqrt(x^2 + y^2) <= |x| + |y|; mode B's exposure is
  // at most |t12|/S; mode C's (homogeneous of degree 1) formed as it stands.
  if (s2 >= 0) {
    bound = std::max(bound, a12 + std::abs(c.puck_a * s2) + c.puck_p_perp_par_t * s2 * inverse[4]);
  } else if (!puck_mode_b(s2, t12, c)) {
    bound = std::max(bound, (square(t12 * c.puck_c_inverse) + square(s2 * inverse[3])) *
                                (c.strengths.yc / -s2));
  }
  return bound < 1 - 1e-6;
}

std::optional<double> quadratic_strength_ratio(double a, double b) {
  double r;
  if (!quadratic_root(a, b, r)) return std::nullopt;
  return r;
}

StrengthRatio max_stress_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(max_stress_of(n, c), n.m);
}

StrengthRatio max_strain_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(max_strain_of(n, c), n.m);
}

StrengthRatio tsai_hill_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  const Quotients q = quotients(n, c.strengths);
  return stored(tsai_hill_of(n, q, interactive_mode(q)), n.m);
}

StrengthRatio tsai_wu_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(tsai_wu_of(n, c, interactive_mode(quotients(n, c.strengths))), n.m);
}

StrengthRatio hashin_fibre_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(hashin_fibre_of(n, quotients(n, c.strengths)), n.m);
}

StrengthRatio hashin_matrix_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(hashin_matrix_of(n, c, quotients(n, c.strengths)), n.m);
}

StrengthRatio puck_fibre_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(puck_fibre_of(n, c.strengths), n.m);
}

StrengthRatio puck_inter_fibre_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(puck_inter_fibre_of(n, c), n.m);
}

StrengthRatio puck_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return stored(smaller(puck_fibre_of(n, c.strengths), puck_inter_fibre_of(n, c)), n.m);
}

double puck_fracture_angle(const Vector3d& stress_12, const CriterionConstants& c) {
  const double s2 = stress_12[1], t12 = stress_12[2];
  if (!(s2 < 0)) return 0;
  const double r = c.puck_r_perp_perp_a / c.strengths.s * (t12 / s2);
  const double cos2 = (r * r + 1) / (2 * (1 + c.puck_p_perp_perp_c));
  if (!(cos2 < 1)) return 0;
  return std::acos(std::sqrt(cos2)) * (180 / std::numbers::pi);
}

// The table's first seven entries, in this order, are evaluated together; any entry after
// them through its own function.
static_assert(kCriteria[0].ratio == max_stress_ratio && kCriteria[1].ratio == max_strain_ratio &&
              kCriteria[2].ratio == tsai_hill_ratio && kCriteria[3].ratio == tsai_wu_ratio &&
              kCriteria[4].ratio == hashin_fibre_ratio &&
              kCriteria[5].ratio == hashin_matrix_ratio && kCriteria[6].ratio == puck_ratio);
constexpr std::size_t kFused = 7;

void strength_ratios(const Vector3d& stress_12, const CriterionConstants& c,
                     StrengthRatios& out) {
  const Normalised n = normalised(stress_12);
  const Quotients q = quotients(n, c.strengths);
  const FailureMode mode = interactive_mode(q);
  store(max_stress_of(n, c), n.m, out[0]);
  store(max_strain_of(n, c), n.m, out[1]);
  store(tsai_hill_of(n, q, mode), n.m, out[2]);
  store(tsai_wu_of(n, c, mode), n.m, out[3]);
  store(hashin_fibre_of(n, q), n.m, out[4]);
  store(hashin_matrix_of(n, c, q), n.m, out[5]);
  store(smaller(puck_fibre_of(n, c.strengths), puck_inter_fibre_of(n, c)), n.m, out[6]);
  for (std::size_t i = kFused; i < kCriterionCount; ++i) out[i] = kCriteria[i].ratio(stress_12, c);
}

StrengthRatios strength_ratios(const Vector3d& stress_12, const CriterionConstants& c) {
  StrengthRatios r;
  strength_ratios(stress_12, c, r);
  return r;
}

static_assert(kCriteria[0].load_factor == max_stress_load_factor &&
              kCriteria[1].load_factor == max_strain_load_factor &&
              kCriteria[2].load_factor == tsai_hill_load_factor &&
              kCriteria[3].load_factor == tsai_wu_load_factor &&
              kCriteria[4].load_factor == hashin_fibre_load_factor &&
              kCriteria[5].load_factor == hashin_matrix_load_factor &&
              kCriteria[6].load_factor == puck_load_factor);

void load_factors(const Vector3d& held_12, const Vector3d& scaled_12, const CriterionConstants& c,
                  StrengthRatios& out) {
  const Vector3d held = held_without_noise(held_12, c);
  const Vector3d scaled = without_residues(scaled_12);
  if (held[0] == 0 && held[1] == 0 && held[2] == 0) {
    strength_ratios(scaled, c, out);
    return;
  }
  // What each criterion's load_factor forms for itself, formed once for all of them: the
  // residues removed (an idempotent step), the held state's whole-state ratios (the fused
  // strength_ratios gives each criterion's ratio bit for bit) and the scaled state normalised.
  const Normalised n = normalised(scaled);
  const bool no_scaled = n.s1 == 0 && n.s2 == 0 && n.t12 == 0;
  const Vector3d m{n.s1, n.s2, n.t12};
  using Along = Ratio (*)(const Vector3d&, const Vector3d&, const CriterionConstants&);
  static constexpr Along kAlong[kFused] = {max_stress_along,   max_strain_along,
                                           tsai_hill_along,    tsai_wu_along,
                                           hashin_fibre_along, hashin_matrix_along,
                                           puck_along};
  const auto along = [&](std::size_t i) {
    if (no_scaled) {
      out[i] = {};
    } else {
      store(kAlong[i](held, m, c), n.m, out[i]);
    }
  };
  if (short_of_every_criterion(held, c)) {
    for (std::size_t i = 0; i < kFused; ++i) along(i);
  } else {
    StrengthRatios at_zero;
    strength_ratios(held, c, at_zero);
    for (std::size_t i = 0; i < kFused; ++i) {
      if (at_zero[i].value && *at_zero[i].value <= 1) {
        out[i] = {0.0, at_zero[i].mode};
      } else {
        along(i);
      }
    }
  }
  for (std::size_t i = kFused; i < kCriterionCount; ++i) {
    out[i] = kCriteria[i].load_factor(held, scaled_12, c);
  }
}

std::optional<std::size_t> criterion_index(std::string_view key) {
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    if (kCriteria[i].key == key) return i;
  }
  return std::nullopt;
}

}  // namespace clt
