#include "clt/failure_criteria.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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
Linear over(const Linear& u, double d) { return {u.h / d, u.m / d}; }
Linear times(double k, const Linear& u) { return {k * u.h, k * u.m}; }

// The maximum criteria along the path, given that no component reaches its allowable at
// lambda = 0: each component reaches the allowable in its direction of travel at
// (allowable - h) / m; the smallest governs, the first of equal ones.
Ratio maximum_load_factor(const double (&held)[3], const double (&scaled)[3],
                          const std::array<double, 6>& allowable) {
  Ratio r;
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

// The smallest lambda >= 0 at which index(s, branches) (a quadratic in t for the state
// s = {s1, s2, t12}, each h + t m) reaches 1, given that it is below 1 at lambda = 0. The
// path is cut where s1 or s2 (those that `signed_components` marks) changes sign; on each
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
  for (int i = 0; i < 2; ++i) {
    if (!is_signed[i] || scaled[i] == 0) continue;
    const double b = -held[i] / scaled[i];
    if (b > 0) cuts[n] = b, cut_components[n] = i, ++n;
  }
  if (n == 2 && cuts[1] < cuts[0]) {
    std::swap(cuts[0], cuts[1]);
    std::swap(cut_components[0], cut_components[1]);
  }
  double lo = 0;
  for (int piece = 0; piece <= n; ++piece) {
    const bool last = piece == n;
    const double hi = last ? std::numeric_limits<double>::infinity() : cuts[piece];
    Vector3d start;
    for (int i = 0; i < 3; ++i) start[i] = lo == 0 ? held[i] : held[i] + lo * scaled[i];
    // The components that change sign at lo are exactly 0 there.
    for (int j = 0; j < piece; ++j) {
      if (cuts[j] == lo) start[cut_components[j]] = 0;
    }
    // Signs inside the piece: at its middle, or beyond the last cut the direction of travel.
    Branches br;
    bool tension[2];
    for (int i = 0; i < 2; ++i) {
      const double inside =
          last ? (scaled[i] != 0 ? scaled[i] : start[i]) : held[i] + (lo + hi) / 2 * scaled[i];
      tension[i] = inside >= 0;
    }
    br.tension1 = tension[0], br.tension2 = tension[1];
    const Linear s[3] = {{start[0], scaled[0]}, {start[1], scaled[1]}, {start[2], scaled[2]}};
    const Quadratic q = index(s, br);
    const double rest = 1 - q.c;
    if (!(rest > 0)) {
      lambda = lo;
      return true;
    }
    double t;
    if (quadratic_root(q.a / rest, q.b / rest, t) && lo + t <= hi) {
      lambda = lo + t;
      return true;
    }
    lo = hi;
  }
  return false;
}

Quadratic tsai_hill_index(const Linear (&s)[3], const Branches& br, const Strengths& st) {
  const double x = br.tension1 ? st.xt : st.xc;
  const double y = br.tension2 ? st.yt : st.yc;
  Quadratic q = squared(over(s[0], x));
  Quadratic cross = product(over(s[0], x), over(s[1], x));
  q += {-cross.a, -cross.b, -cross.c};
  q += squared(over(s[1], y));
  q += squared(over(s[2], st.s));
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

Quadratic hashin_fibre_index(const Linear (&s)[3], const Branches& br, const Strengths& st) {
  if (!br.tension1) return squared(over(s[0], st.xc));
  Quadratic q = squared(over(s[0], st.xt));
  q += squared(over(s[2], st.s));
  return q;
}

Quadratic hashin_matrix_index(const Linear (&s)[3], const Branches& br,
                              const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  Quadratic q = squared(over(s[2], st.s));
  if (br.tension2) {
    q += squared(over(s[1], st.yt));
  } else {
    q += squared(over(s[1], 2 * st.s));
    q += linear(times(c.hashin_k / st.yc, s[1]));
  }
  return q;
}

// The fibre or matrix mode of Tsai-Hill and Tsai-Wu at the point lambda of the path.
FailureMode interactive_mode_at(const Vector3d& held, const Vector3d& scaled, double lambda,
                                const Strengths& st) {
  Normalised n{held[0] + lambda * scaled[0], held[1] + lambda * scaled[1],
               held[2] + lambda * scaled[2], 1.0};
  return interactive_mode(quotients(n, st));
}

// What every load factor shares: the residues removed, the held state alone checked at
// lambda = 0 by the criterion's whole-state ratio (R <= 1 there is an index of 1 or more, and
// its mode that of the largest part), the scaled state normalised, and `along` (held, scaled
// normalised, constants) -> Ratio for the rest of the path.
template <class Along>
StrengthRatio load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                          const CriterionConstants& c,
                          StrengthRatio (*whole)(const Vector3d&, const CriterionConstants&),
                          Along along) {
  const Vector3d held = without_residues(held_12);
  const Vector3d scaled = without_residues(scaled_12);
  if (held[0] == 0 && held[1] == 0 && held[2] == 0) return whole(scaled, c);
  const StrengthRatio at_zero = whole(held, c);
  if (at_zero.value && *at_zero.value <= 1) return {0.0, at_zero.mode};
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
            return tsai_hill_index(s, br, c.strengths);
          },
          lambda)) {
    return {};
  }
  return {lambda, interactive_mode_at(held, scaled, lambda, c.strengths)};
}

Ratio tsai_wu_along(const Vector3d& held, const Vector3d& scaled, const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, false, false,
          [&](const Linear(&s)[3], const Branches&) { return tsai_wu_index(s, c); }, lambda)) {
    return {};
  }
  return {lambda, interactive_mode_at(held, scaled, lambda, c.strengths)};
}

Ratio hashin_fibre_along(const Vector3d& held, const Vector3d& scaled,
                         const CriterionConstants& c) {
  double lambda;
  if (!piecewise_load_factor(
          held, scaled, true, false,
          [&](const Linear(&s)[3], const Branches& br) {
            return hashin_fibre_index(s, br, c.strengths);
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

}  // namespace

Vector3d without_residues(const Vector3d& state) {
  const double largest =
      std::max(std::max(std::abs(state[0]), std::abs(state[1])), std::abs(state[2]));
  const double bound = 1e-12 * largest;
  Vector3d out = state;
  for (double& v : out) {
    if (std::abs(v) < bound || v == 0) v = 0;
  }
  return out;
}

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

void load_factors(const Vector3d& held_12, const Vector3d& scaled_12, const CriterionConstants& c,
                  StrengthRatios& out) {
  const Vector3d held = without_residues(held_12);
  if (held[0] == 0 && held[1] == 0 && held[2] == 0) {
    strength_ratios(without_residues(scaled_12), c, out);
    return;
  }
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    out[i] = kCriteria[i].load_factor(held, scaled_12, c);
  }
}

std::string_view failure_mode_name(FailureMode mode) {
  switch (mode) {
    case FailureMode::kFibre:
      return "fibre";
    case FailureMode::kMatrix:
      return "matrix";
    case FailureMode::kShear:
      return "shear";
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

// The table's first six entries, in this order, are evaluated together; any entry after
// them through its own function.
static_assert(kCriteria[0].ratio == max_stress_ratio && kCriteria[1].ratio == max_strain_ratio &&
              kCriteria[2].ratio == tsai_hill_ratio && kCriteria[3].ratio == tsai_wu_ratio &&
              kCriteria[4].ratio == hashin_fibre_ratio &&
              kCriteria[5].ratio == hashin_matrix_ratio);
constexpr std::size_t kFused = 6;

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
  for (std::size_t i = kFused; i < kCriterionCount; ++i) out[i] = kCriteria[i].ratio(stress_12, c);
}

StrengthRatios strength_ratios(const Vector3d& stress_12, const CriterionConstants& c) {
  StrengthRatios r;
  strength_ratios(stress_12, c, r);
  return r;
}

std::optional<std::size_t> criterion_index(std::string_view key) {
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    if (kCriteria[i].key == key) return i;
  }
  return std::nullopt;
}

}  // namespace clt
