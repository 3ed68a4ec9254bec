#include "clt/failure_criteria.h"

#include <cmath>

namespace clt {
namespace {

// The ratio of one linear criterion component: allowable over the value in its sign's
// direction; none for a zero value.
std::optional<double> component_ratio(double value, double tension, double compression) {
  if (value > 0) return tension / value;
  if (value < 0) return compression / -value;
  return std::nullopt;
}

// The smallest of the three components' ratios, with the mode of the one that governs.
StrengthRatio governing(std::optional<double> fibre, std::optional<double> matrix,
                        std::optional<double> shear) {
  StrengthRatio r;
  const auto consider = [&](const std::optional<double>& v, FailureMode mode) {
    if (v && (!r.value || *v < *r.value)) r = {v, mode};
  };
  consider(fibre, FailureMode::kFibre);
  consider(matrix, FailureMode::kMatrix);
  consider(shear, FailureMode::kShear);
  return r;
}

// R for an index that grows with the square of the stress.
std::optional<double> quadratic_index_ratio(double index) {
  if (!(index > 0)) return std::nullopt;
  return 1 / std::sqrt(index);
}

double square(double x) { return x * x; }

// Fibre when |s1|/X is the largest of |s1|/X, |s2|/Y and |t12|/S (X, Y by sign).
FailureMode interactive_mode(const Vector3d& s, double x, double y, double shear) {
  const double fibre = std::abs(s[0]) / x;
  return fibre >= std::abs(s[1]) / y && fibre >= std::abs(s[2]) / shear ? FailureMode::kFibre
                                                                          : FailureMode::kMatrix;
}

StrengthRatio with_mode(std::optional<double> value, FailureMode mode) {
  return value ? StrengthRatio{value, mode} : StrengthRatio{};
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
  return c;
}

std::optional<double> quadratic_strength_ratio(double a, double b) {
  const double root = std::sqrt(b * b + 4 * a);
  if (b >= 0) {
    const double denominator = b + root;
    if (!(denominator > 0)) return std::nullopt;
    return 2 / denominator;
  }
  // b < 0: the root and -b add; a = 0 leaves a linear index that only falls.
  if (!(a > 0)) return std::nullopt;
  return (root - b) / (2 * a);
}

StrengthRatio max_stress_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  return governing(component_ratio(s[0], st.xt, st.xc), component_ratio(s[1], st.yt, st.yc),
                   component_ratio(std::abs(s[2]), st.s, st.s));
}

StrengthRatio max_strain_ratio(const Vector3d& s, const CriterionConstants& c) {
  const double e1 = c.s11 * s[0] + c.s12 * s[1];
  const double e2 = c.s12 * s[0] + c.s22 * s[1];
  const double g12 = c.s66 * s[2];
  return governing(component_ratio(e1, c.e1t, c.e1c), component_ratio(e2, c.e2t, c.e2c),
                   component_ratio(std::abs(g12), c.g12u, 0));
}

StrengthRatio tsai_hill_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  const double x = s[0] >= 0 ? st.xt : st.xc;
  const double y = s[1] >= 0 ? st.yt : st.yc;
  return with_mode(quadratic_index_ratio(square(s[0] / x) - s[0] * s[1] / (x * x) +
                                         square(s[1] / y) + square(s[2] / st.s)),
                   interactive_mode(s, x, y, st.s));
}

StrengthRatio tsai_wu_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  const double s1 = s[0], s2 = s[1], t12 = s[2];
  return with_mode(
      quadratic_strength_ratio(
          c.f11 * s1 * s1 + c.f22 * s2 * s2 + c.f66 * t12 * t12 + 2 * c.f12 * s1 * s2,
          c.f1 * s1 + c.f2 * s2),
      interactive_mode(s, s1 >= 0 ? st.xt : st.xc, s2 >= 0 ? st.yt : st.yc, st.s));
}

StrengthRatio hashin_fibre_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  return with_mode(quadratic_index_ratio(s[0] >= 0 ? square(s[0] / st.xt) + square(s[2] / st.s)
                                                   : square(s[0] / st.xc)),
                   FailureMode::kFibre);
}

StrengthRatio hashin_matrix_ratio(const Vector3d& s, const CriterionConstants& c) {
  const Strengths& st = c.strengths;
  const double s2 = s[1], t12 = s[2];
  if (s2 >= 0) {
    return with_mode(quadratic_index_ratio(square(s2 / st.yt) + square(t12 / st.s)),
                     FailureMode::kMatrix);
  }
  return with_mode(quadratic_strength_ratio(square(s2 / (2 * st.s)) + square(t12 / st.s),
                                            (square(st.yc / (2 * st.s)) - 1) * s2 / st.yc),
                   FailureMode::kMatrix);
}

StrengthRatios strength_ratios(const Vector3d& stress_12, const CriterionConstants& c) {
  StrengthRatios r;
  for (std::size_t i = 0; i < kCriterionCount; ++i) r[i] = kCriteria[i].ratio(stress_12, c);
  return r;
}

std::optional<std::size_t> criterion_index(std::string_view key) {
  for (std::size_t i = 0; i < kCriterionCount; ++i) {
    if (kCriteria[i].key == key) return i;
  }
  return std::nullopt;
}

}  // namespace clt
