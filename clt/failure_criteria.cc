#include "clt/failure_criteria.h"

#include <algorithm>
#include <cmath>

namespace clt {
namespace {

// The ratio of one linear criterion component: allowable over the stress in its sign's
// direction; none for a zero stress.
std::optional<double> component_ratio(double value, double tension, double compression) {
  if (value > 0) return tension / value;
  if (value < 0) return compression / -value;
  return std::nullopt;
}

std::optional<double> smallest(std::initializer_list<std::optional<double>> ratios) {
  std::optional<double> best;
  for (const auto& r : ratios) {
    if (r && (!best || *r < *best)) best = r;
  }
  return best;
}

// R for an index that grows with the square of the stress.
std::optional<double> quadratic_index_ratio(double index) {
  if (!(index > 0)) return std::nullopt;
  return 1 / std::sqrt(index);
}

double square(double x) { return x * x; }

}  // namespace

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

StrengthRatios strength_ratios(const Vector3d& stress_12, const Lamina& lamina,
                               const Strengths& st) {
  const double s1 = stress_12[0], s2 = stress_12[1], t12 = stress_12[2];
  StrengthRatios r;

  r[kMaxStress] = smallest({component_ratio(s1, st.xt, st.xc), component_ratio(s2, st.yt, st.yc),
                            component_ratio(std::abs(t12), st.s, st.s)});

  const Matrix3d sc = lamina_compliance(lamina);
  const double e1 = sc[0][0] * s1 + sc[0][1] * s2;
  const double e2 = sc[1][0] * s1 + sc[1][1] * s2;
  const double g12 = sc[2][2] * t12;
  r[kMaxStrain] = smallest({component_ratio(e1, st.xt / lamina.e1, st.xc / lamina.e1),
                            component_ratio(e2, st.yt / lamina.e2, st.yc / lamina.e2),
                            component_ratio(std::abs(g12), st.s / lamina.g12, 0)});

  const double x = s1 >= 0 ? st.xt : st.xc;
  const double y = s2 >= 0 ? st.yt : st.yc;
  r[kTsaiHill] = quadratic_index_ratio(square(s1 / x) - s1 * s2 / (x * x) + square(s2 / y) +
                                       square(t12 / st.s));

  const double f1 = 1 / st.xt - 1 / st.xc;
  const double f2 = 1 / st.yt - 1 / st.yc;
  const double f11 = 1 / (st.xt * st.xc);
  const double f22 = 1 / (st.yt * st.yc);
  const double f66 = 1 / (st.s * st.s);
  const double f12 = -0.5 * std::sqrt(f11 * f22);
  r[kTsaiWu] = quadratic_strength_ratio(
      f11 * s1 * s1 + f22 * s2 * s2 + f66 * t12 * t12 + 2 * f12 * s1 * s2, f1 * s1 + f2 * s2);

  r[kHashinFibre] =
      quadratic_index_ratio(s1 >= 0 ? square(s1 / st.xt) + square(t12 / st.s) : square(s1 / st.xc));
  if (s2 >= 0) {
    r[kHashinMatrix] = quadratic_index_ratio(square(s2 / st.yt) + square(t12 / st.s));
  } else {
    r[kHashinMatrix] = quadratic_strength_ratio(square(s2 / (2 * st.s)) + square(t12 / st.s),
                                                (square(st.yc / (2 * st.s)) - 1) * s2 / st.yc);
  }
  return r;
}

FirstPlyFailure first_ply_failure(std::span<const StrengthRatios> ratios, Criterion criterion) {
  std::optional<double> least;
  for (const StrengthRatios& point : ratios) {
    const auto& r = point[criterion];
    if (r && (!least || *r < *least)) least = r;
  }
  FirstPlyFailure result;
  if (!least) return result;
  const double bound = *least + 1e-9 * *least;
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    const auto& r = ratios[i][criterion];
    if (r && *r <= bound) {
      result.ratio = least;
      result.ply = static_cast<int>(i / kFaceCount) + 1;
      result.face = static_cast<Face>(i % kFaceCount);
      return result;
    }
  }
  return result;
}

}  // namespace clt
