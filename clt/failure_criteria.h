// Failure criteria of a ply under plane stress in its material axes, as strength ratios:
// R is the factor by which the whole stress state at a point may be multiplied before the
// criterion's index reaches 1. A state that never reaches the criterion, however far it is
// scaled (an index of 0 or less), has no ratio (std::nullopt).
#ifndef CLT_FAILURE_CRITERIA_H_
#define CLT_FAILURE_CRITERIA_H_

#include <array>
#include <optional>
#include <span>

#include "clt/double_analysis.h"

namespace clt {

// Ply strengths: tensile and compressive along (X) and across (Y) the fibre, and in-plane
// shear; all positive, compressive strengths as magnitudes.
struct Strengths {
  double xt = 0, xc = 0, yt = 0, yc = 0, s = 0;
};

enum Criterion {
  kMaxStress = 0,
  kMaxStrain,
  kTsaiHill,
  kTsaiWu,
  kHashinFibre,
  kHashinMatrix,
};
constexpr int kCriterionCount = 6;

// Indexed by Criterion.
using StrengthRatios = std::array<std::optional<double>, kCriterionCount>;

// The strength ratios of the stress (sigma_1, sigma_2, tau_12) in a ply of `lamina`:
//  - max stress: the smallest of Xt/s1 or Xc/|s1| (by the sign of s1), Yt/s2 or Yc/|s2|,
//    S/|t12|, over the non-zero components;
//  - max strain: the same on the mechanical strain S_ply (s1, s2, t12) (lamina_compliance,
//    Poisson terms included) against Xt/E1, Xc/E1, Yt/E2, Yc/E2 and S/G12;
//  - Tsai-Hill: 1/sqrt((s1/X)^2 - s1 s2/X^2 + (s2/Y)^2 + (t12/S)^2), X and Y the tensile or
//    compressive strength by the sign of s1 and s2;
//  - Tsai-Wu with F12 = -sqrt(F11 F22)/2;
//  - Hashin fibre: (s1/Xt)^2 + (t12/S)^2 for s1 >= 0, (s1/Xc)^2 otherwise;
//  - Hashin matrix: (s2/Yt)^2 + (t12/S)^2 for s2 >= 0; for s2 < 0 the quadratic with
//    a = (s2/(2S))^2 + (t12/S)^2, b = ((Yc/(2S))^2 - 1) s2/Yc.
// Quadratic criteria a R^2 + b R = 1 take the positive root in a form free of cancellation.
StrengthRatios strength_ratios(const Vector3d& stress_12, const Lamina& lamina,
                               const Strengths& strengths);

// The positive root of a R^2 + b R = 1 (a >= 0), or none when a R^2 + b R never reaches 1
// for R > 0.
std::optional<double> quadratic_strength_ratio(double a, double b);

// The first point to fail under one criterion.
struct FirstPlyFailure {
  std::optional<double> ratio;  // none when no point has a ratio
  int ply = 0;                  // 1 = bottom; 0 with no ratio
  Face face = kBottom;
};

// The smallest ratio of one criterion over `ratios` and where it occurs; `ratios` holds holds the
// ratios of every ply's bottom, middle and top (ply-major: ratios[3 (k - 1) + face]). Among points
// within a relative 1e-9 of the smallest, the lowest ply wins, then bottom before middle before
// top.
FirstPlyFailure first_ply_failure(std::span<const StrengthRatios> ratios, Criterion criterion);

}  // namespace clt

#endif  // CLT_FAILURE_CRITERIA_H_
