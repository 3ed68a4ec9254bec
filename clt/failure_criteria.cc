#include "clt/failure_criteria.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// The ratio of a linear criterion: the smallest of its components' ratios (allowable over
// the value in its sign's direction; a zero value gives none), with the mode of the first
// component that governs.
class Governing {
 public:
  void consider(double value, double tension, double compression, FailureMode mode) {
    double r;
    if (value > 0) {
      r = tension / value;
    } else if (value < 0) {
      r = compression / -value;
    } else {
      return;
    }
    if (mode_ == FailureMode::kNone || r < ratio_) {
      ratio_ = r;
      mode_ = mode;
    }
  }
  // Scaled back by m.
  StrengthRatio result(double m) const {
    if (mode_ == FailureMode::kNone) return {};
    return {ratio_ * m, mode_};
  }

 private:
  double ratio_ = 0;
  FailureMode mode_ = FailureMode::kNone;
};

// A ratio of an interactive criterion, or none; scaled back by m.
StrengthRatio with_mode(bool reached, double value, FailureMode mode, double m) {
  if (!reached) return {};
  return {value * m, mode};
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

// The criteria on a scaled state, each scaled back by n.m. The table's functions and the
// fused strength_ratios both call these, so that the two agree bit for bit.
StrengthRatio max_stress_of(const Normalised& n, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  Governing g;
  g.consider(n.s1, st.xt, st.xc, FailureMode::kFibre);
  g.consider(n.s2, st.yt, st.yc, FailureMode::kMatrix);
  g.consider(std::abs(n.t12), st.s, st.s, FailureMode::kShear);
  return g.result(n.m);
}

StrengthRatio max_strain_of(const Normalised& n, const CriterionConstants& c) {
  const double e1 = c.s11 * n.s1 + c.s12 * n.s2;
  const double e2 = c.s12 * n.s1 + c.s22 * n.s2;
  const double g12 = c.s66 * n.t12;
  Governing g;
  g.consider(e1, c.e1t, c.e1c, FailureMode::kFibre);
  g.consider(e2, c.e2t, c.e2c, FailureMode::kMatrix);
  g.consider(std::abs(g12), c.g12u, 0, FailureMode::kShear);
  return g.result(n.m);
}

StrengthRatio tsai_hill_of(const Normalised& n, const Quotients& q, FailureMode mode) {
  double r = 0;
  const bool reached = quadratic_index_ratio(
      square(q.q1) - n.s1 * n.s2 / (q.x * q.x) + square(q.q2) + square(q.q12), r);
  return with_mode(reached, r, mode, n.m);
}

StrengthRatio tsai_wu_of(const Normalised& n, const CriterionConstants& c, FailureMode mode) {
  const double s1 = n.s1, s2 = n.s2, t12 = n.t12;
  double r = 0;
  const bool reached = quadratic_root(
      c.f11 * s1 * s1 + c.f22 * s2 * s2 + c.f66 * t12 * t12 + 2 * c.f12 * s1 * s2,
      c.f1 * s1 + c.f2 * s2, r);
  return with_mode(reached, r, mode, n.m);
}

// Fibre: (s1/Xt)^2 + (t12/S)^2 in tension, (s1/Xc)^2 in compression (q1 is s1/X by sign).
StrengthRatio hashin_fibre_of(const Normalised& n, const Quotients& q) {
  double r = 0;
  const bool reached =
      quadratic_index_ratio(n.s1 >= 0 ? square(q.q1) + square(q.q12) : square(q.q1), r);
  return with_mode(reached, r, FailureMode::kFibre, n.m);
}

StrengthRatio hashin_matrix_of(const Normalised& n, const CriterionConstants& c,
                               const Quotients& q) {
  double r = 0;
  bool reached;
  if (n.s2 >= 0) {
    reached = quadratic_index_ratio(square(q.q2) + square(q.q12), r);
  } else {
    const double s2 = n.s2;
    reached = quadratic_root(square(s2 / (2 * c.strengths.s)) + square(q.q12),
                             c.hashin_k * s2 / c.strengths.yc, r);
  }
  return with_mode(reached, r, FailureMode::kMatrix, n.m);
}

}  // namespace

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

CriterionConstants criterion_constants(const Lamina& lamina, const Strengths& st) {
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
  c.f12 = -0.5 * std::sqrt(c.f11 * c.f22);
  c.hashin_k = square(st.yc / (2 * st.s)) - 1;
  return c;
}

std::optional<double> quadratic_strength_ratio(double a, double b) {
  double r;
  if (!quadratic_root(a, b, r)) return std::nullopt;
  return r;
}

StrengthRatio max_stress_ratio(const Vector3d& s, const CriterionConstants& c) {
  return max_stress_of(normalised(s), c);
}

StrengthRatio max_strain_ratio(const Vector3d& s, const CriterionConstants& c) {
  return max_strain_of(normalised(s), c);
}

StrengthRatio tsai_hill_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  const Quotients q = quotients(n, c.strengths);
  return tsai_hill_of(n, q, interactive_mode(q));
}

StrengthRatio tsai_wu_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return tsai_wu_of(n, c, interactive_mode(quotients(n, c.strengths)));
}

StrengthRatio hashin_fibre_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return hashin_fibre_of(n, quotients(n, c.strengths));
}

StrengthRatio hashin_matrix_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Normalised n = normalised(s);
  return hashin_matrix_of(n, c, quotients(n, c.strengths));
}

// The table's first six entries, in this order, are evaluated together; any entry after
// them through its own function.
static_assert(kCriteria[0].ratio == max_stress_ratio && kCriteria[1].ratio == max_strain_ratio &&
              kCriteria[2].ratio == tsai_hill_ratio && kCriteria[3].ratio == tsai_wu_ratio &&
              kCriteria[4].ratio == hashin_fibre_ratio &&
              kCriteria[5].ratio == hashin_matrix_ratio);
constexpr std::size_t kFused = 6;

StrengthRatios strength_ratios(const Vector3d& stress_12, const CriterionConstants& c) {
  const Normalised n = normalised(stress_12);
  const Quotients q = quotients(n, c.strengths);
  const FailureMode mode = interactive_mode(q);
  StrengthRatios r;
  r[0] = max_stress_of(n, c);
  r[1] = max_strain_of(n, c);
  r[2] = tsai_hill_of(n, q, mode);
  r[3] = tsai_wu_of(n, c, mode);
  r[4] = hashin_fibre_of(n, q);
  r[5] = hashin_matrix_of(n, c, q);
  for (std::size_t i = kFused; i < kCriterionCount; ++i) r[i] = kCriteria[i].ratio(stress_12, c);
  return r;
}

std::optional<std::size_t> criterion_index(std::string_view key) {
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    if (kCriteria[i].key == key) return i;
  }
  return std::nullopt;
}

}  // namespace clt
