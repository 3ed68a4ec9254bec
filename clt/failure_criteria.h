// Failure criteria of a ply under plane stress in its material axes.
//
// Whole-state ratios (the `ratio` of each criterion): R is the factor by which the whole
// stress state at a point may be multiplied before the criterion's index reaches 1. A state
// that never reaches the criterion, however far it is scaled (an index of 0 or less), has no
// ratio.
//
// Load factors (the `load_factor` of each criterion, what clt::analyse reports): the stress
// at a point is sigma(lambda) = sigma_H + lambda sigma_M, a held state sigma_H (the
// hygrothermal one: temperature and moisture differences alone) and a scaled state sigma_M
// (the mechanical one: the resultants and prescribed deformations alone). R is the smallest
// lambda >= 0 at which the index reaches 1: 0 when sigma_H alone reaches it (the mode then
// that of the part with the largest index), none when no lambda does. The criteria's choices
// by sign (tensile or compressive strength, Hashin's branches) follow sigma(lambda) along the
// path, so the index is piecewise in lambda; between the points where a component changes
// sign it is linear (maximum criteria) or quadratic (the others) in lambda, and R is that
// piece's root in closed form. A component of sigma_H, and separately of sigma_M, smaller in
// magnitude than 1e-12 of that state's largest component is a rounding residue of a zero
// and taken as 0 (the tension branch); so is a component of sigma_H below 1e-12 of its
// smaller strength (the noise of a held stress that is zero in theory, as in a
// unidirectional or isotropic laminate cooled). With sigma_H = 0 the load factor is the
// ratio of sigma_M.
//
// Scale-free: every criterion is evaluated on the stress state scaled by the power of two
// 2^-e that brings its largest magnitude into [1, 2) (e as std::frexp gives it, less one),
// and its ratio is scaled back by the same factor: R(sigma) = 2^-e R(2^-e sigma). A power of
// two commutes exactly with every operation of the criteria as long as the results stay
// normal numbers, so for ordinary magnitudes the ratios are those of the formulas below bit
// for bit, while a state of any finite magnitude (1e-300 or 1e300) neither overflows nor
// underflows in the squares: multiplying a state by k divides its ratios by k within rounding.
// Load factors scale sigma_M alike: R(sigma_H, k sigma_M) = R(sigma_H, sigma_M) / k.
//
// Puck's criterion for plane stress (A. Puck and H. Schürmann, "Failure analysis of FRP
// laminates by means of physically based phenomenological models", Compos. Sci. Technol. 58
// (1998) 1045-1067 and 62 (2002) 1633-1662; VDI 2014 sheet 3), with S = R⊥∥, Yt = R⊥t,
// Yc = R⊥c and the material's inclinations p⊥∥+ = p_perp_par_t, p⊥∥- = p_perp_par_c:
//  - fibre fracture: f = s1/Xt for s1 >= 0, -s1/Xc otherwise (no weakening factor);
//  - inter-fibre fracture, from R⊥⊥A = S/(2 p⊥∥-) (sqrt(1 + 2 p⊥∥- Yc/S) - 1) (Yc/2 for
//    p⊥∥- = 0), p⊥⊥- = p⊥∥- R⊥⊥A/S and t21c = S sqrt(1 + 2 p⊥⊥-):
//      mode A (s2 >= 0): f = sqrt((t12/S)^2 + (1 - p⊥∥+ Yt/S)^2 (s2/Yt)^2) + p⊥∥+ s2/S;
//      mode B (s2 < 0, |s2| <= (R⊥⊥A/t21c) |t12|): f = (sqrt(t12^2 + (p⊥∥- s2)^2) + p⊥∥- s2)/S;
//      mode C (s2 < 0 otherwise): f = ((t12/(2 (1 + p⊥⊥-) S))^2 + (s2/Yc)^2) Yc/(-s2),
//    on a fracture plane inclined by theta_fp to the thickness direction,
//    cos theta_fp = sqrt(((R⊥⊥A/S)^2 (t12/s2)^2 + 1) / (2 (1 + p⊥⊥-))).
// The envelope in (s2, t12) passes through (Yt, 0) (when p⊥∥+ Yt <= S, as for every
// published material), (0, S), (-R⊥⊥A, t21c) and (-Yc, 0); f is continuous across the mode
// boundaries. Each stress exposure f is homogeneous of degree 1, so the whole-state ratio is
// 1/f. Along sigma(lambda) the path is cut where s2 changes sign and where it crosses the
// B/C boundary s2 = -(R⊥⊥A/t21c) |t12|; on each piece f = 1 is a quadratic in lambda (mode A
// after isolating its root and squaring: the first root from f < 1 is one where the isolated
// side is positive), solved in closed form.
//
// The criteria are one table, kCriteria: each entry is a key, a title, the failure modes it
// can report and its functions. The result types, the analysis and the reports are sized and
// labelled from the table, so a new criterion is its functions, one entry and one test table.
#ifndef CLT_FAILURE_CRITERIA_H_
#define CLT_FAILURE_CRITERIA_H_

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "clt/model.h"

namespace clt {

// What governs a ratio: the fibre, the matrix, (for the maximum criteria) in-plane shear, or
// Puck's inter-fibre fracture modes A, B and C.
enum class FailureMode : unsigned char {
  kNone = 0,
  kFibre = 1,
  kMatrix = 2,
  kShear = 4,
  kA = 8,
  kB = 16,
  kC = 32
};
// "fibre", "matrix", "shear", "A", "B", "C"; "" for kNone.
std::string_view failure_mode_name(FailureMode mode);

struct StrengthRatio {
  std::optional<double> value;  // none: the criterion is never reached
  FailureMode mode = FailureMode::kNone;
};

// What the criteria need of one material, formed once per material: its strengths, its
// compliance and strain allowables, and the Tsai-Wu coefficients.
struct CriterionConstants {
  Strengths strengths;
  double s11 = 0, s12 = 0, s22 = 0, s66 = 0;  // lamina compliance: 1/E1, -nu12/E1, 1/E2, 1/G12
  double e1t = 0, e1c = 0, e2t = 0, e2c = 0, g12u = 0;  // Xt/E1, Xc/E1, Yt/E2, Yc/E2, S/G12
  // Tsai-Wu, F12 = f12_star sqrt(F11 F22).
  double f1 = 0, f2 = 0, f11 = 0, f22 = 0, f66 = 0, f12 = 0;
  double hashin_k = 0;  // Hashin matrix in compression: (Yc/(2S))^2 - 1
  double hashin_k_over_yc = 0;  // k/Yc, along a load path
  // Puck: the inclinations p⊥∥+ and p⊥∥- and what follows from them.
  double puck_p_perp_par_t = 0, puck_p_perp_par_c = 0;
  double puck_r_perp_perp_a = 0;   // R⊥⊥A
  double puck_p_perp_perp_c = 0;   // p⊥⊥- = p⊥∥- R⊥⊥A / S
  double puck_tau21c = 0;          // t21c = S sqrt(1 + 2 p⊥⊥-)
  double puck_boundary = 0;        // R⊥⊥A / t21c: mode B while |s2| <= this |t12|
  double puck_a = 0;               // mode A: (1 - p⊥∥+ Yt/S) / Yt
  double puck_c_inverse = 0;       // mode C: 1 / (2 (1 + p⊥⊥-) S)
  // Along a load path: mode A's 1 - 2 p⊥∥+ Yt/S, 2 p⊥∥+/S and mode B's 2 p⊥∥-/S.
  double puck_a_path = 0, puck_a_linear = 0, puck_b_linear = 0;
  // The maximum criteria's allowables by component (fibre, matrix, shear), each in tension
  // and compression: {Xt, Xc, Yt, Yc, S, S} and {Xt/E1, Xc/E1, Yt/E2, Yc/E2, S/G12, S/G12},
  // with their reciprocals, which rank the components before one quotient is formed.
  std::array<double, 6> stress_allowables{}, strain_allowables{};
  std::array<double, 6> inverse_stress_allowables{}, inverse_strain_allowables{};
  // Every allowable within 2^+-500, so that the ranking may be trusted (set by
  // criterion_constants; false only makes the maximum criteria form every quotient, with the
  // same results).
  bool moderate = false;
};
CriterionConstants criterion_constants(const Lamina& lamina, const Strengths& strengths,
                                       const CriterionParameters& parameters = {});

// The criteria, each on the stress (s1, s2, t12) in material axes:
//  - max stress: the smallest of Xt/s1 or Xc/|s1| (by the sign of s1), Yt/s2 or Yc/|s2|,
//    S/|t12|, over the non-zero components; the mode is the governing component's;
//  - max strain: the same on the mechanical strain S (s1, s2, t12) (Poisson terms included)
//    against Xt/E1, Xc/E1, Yt/E2, Yc/E2 and S/G12;
//  - Tsai-Hill: 1/sqrt((s1/X)^2 - s1 s2/X^2 + (s2/Y)^2 + (t12/S)^2), X and Y the tensile or
//    compressive strength by the sign of s1 and s2;
//  - Tsai-Wu with F12 = f12_star sqrt(F11 F22) (f12_star of the material, -1/2 by default);
//  - Hashin fibre: (s1/Xt)^2 + (t12/S)^2 for s1 >= 0, (s1/Xc)^2 otherwise;
//  - Hashin matrix: (s2/Yt)^2 + (t12/S)^2 for s2 >= 0; for s2 < 0 the quadratic with
//    a = (s2/(2S))^2 + (t12/S)^2, b = ((Yc/(2S))^2 - 1) s2/Yc.
// Tsai-Hill and Tsai-Wu report the fibre when |s1|/X is the largest of |s1|/X, |s2|/Y,
// |t12|/S (X, Y by sign), the matrix otherwise. Quadratic criteria a R^2 + b R = 1 take the
// positive root in a form free of cancellation.
StrengthRatio max_stress_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio max_strain_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio tsai_hill_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio tsai_wu_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio hashin_fibre_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio hashin_matrix_ratio(const Vector3d& stress_12, const CriterionConstants& c);
// Puck (see the top of this file): fibre fracture alone (mode kFibre), inter-fibre fracture
// alone (kA, kB or kC), and the criterion, the smaller of the two (the fibre's when equal).
StrengthRatio puck_fibre_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio puck_inter_fibre_ratio(const Vector3d& stress_12, const CriterionConstants& c);
StrengthRatio puck_ratio(const Vector3d& stress_12, const CriterionConstants& c);

// The same criteria as load factors of the held state `held_12` and the scaled state
// `scaled_12` (see the top of this file).
StrengthRatio max_stress_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                     const CriterionConstants& c);
StrengthRatio max_strain_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                     const CriterionConstants& c);
StrengthRatio tsai_hill_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                    const CriterionConstants& c);
StrengthRatio tsai_wu_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                  const CriterionConstants& c);
StrengthRatio hashin_fibre_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                       const CriterionConstants& c);
StrengthRatio hashin_matrix_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                        const CriterionConstants& c);
StrengthRatio puck_fibre_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                     const CriterionConstants& c);
StrengthRatio puck_inter_fibre_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                                           const CriterionConstants& c);
StrengthRatio puck_load_factor(const Vector3d& held_12, const Vector3d& scaled_12,
                               const CriterionConstants& c);

// Puck's fracture-plane angle theta_fp in degrees (in [0, 90)) for the stress `stress_12` in
// mode C (s2 < 0; 0 otherwise): the angle at the failure point when stress_12 is the stress
// there, or any state on the ray through it (the angle depends on t12/s2 alone).
double puck_fracture_angle(const Vector3d& stress_12, const CriterionConstants& c);

struct Criterion {
  std::string_view key;    // for files and scripts: "tsai_wu"
  std::string_view title;  // for a person: "Tsai-Wu"
  unsigned modes;          // the FailureModes it can report, or-ed
  StrengthRatio (*ratio)(const Vector3d& stress_12, const CriterionConstants& c);
  StrengthRatio (*load_factor)(const Vector3d& held_12, const Vector3d& scaled_12,
                               const CriterionConstants& c);
};

constexpr unsigned operator|(FailureMode a, FailureMode b) {
  return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr unsigned operator|(unsigned a, FailureMode b) { return a | static_cast<unsigned>(b); }

inline constexpr std::array kCriteria = {
    Criterion{"max_stress", "max stress",
              FailureMode::kFibre | FailureMode::kMatrix | FailureMode::kShear, max_stress_ratio,
              max_stress_load_factor},
    Criterion{"max_strain", "max strain",
              FailureMode::kFibre | FailureMode::kMatrix | FailureMode::kShear, max_strain_ratio,
              max_strain_load_factor},
    Criterion{"tsai_hill", "Tsai-Hill", FailureMode::kFibre | FailureMode::kMatrix, tsai_hill_ratio,
              tsai_hill_load_factor},
    Criterion{"tsai_wu", "Tsai-Wu", FailureMode::kFibre | FailureMode::kMatrix, tsai_wu_ratio,
              tsai_wu_load_factor},
    Criterion{"hashin_fibre", "Hashin fibre", static_cast<unsigned>(FailureMode::kFibre),
              hashin_fibre_ratio, hashin_fibre_load_factor},
    Criterion{"hashin_matrix", "Hashin matrix", static_cast<unsigned>(FailureMode::kMatrix),
              hashin_matrix_ratio, hashin_matrix_load_factor},
    Criterion{"puck", "Puck",
              FailureMode::kFibre | FailureMode::kA | FailureMode::kB | FailureMode::kC,
              puck_ratio, puck_load_factor},
};
// The index of Puck's criterion in kCriteria.
inline constexpr std::size_t kPuckCriterion = 6;
static_assert(kCriteria[kPuckCriterion].ratio == puck_ratio);
inline constexpr std::size_t kCriterionCount = kCriteria.size();

// Indexed like kCriteria.
using StrengthRatios = std::array<StrengthRatio, kCriterionCount>;

// Every criterion's ratio of one stress state: kCriteria[i].ratio(stress_12, c) for each i,
// bit for bit, with the state scaled once and the quotients that several criteria share
// formed once.
StrengthRatios strength_ratios(const Vector3d& stress_12, const CriterionConstants& c);
// The same into `out`.
void strength_ratios(const Vector3d& stress_12, const CriterionConstants& c,
                     StrengthRatios& out);

// Every criterion's load factor of the held state `held_12` and the scaled state `scaled_12`:
// kCriteria[i].load_factor(held_12, scaled_12, c) for each i; without a held state (after the
// residues are removed) strength_ratios of the scaled state without its residues.
void load_factors(const Vector3d& held_12, const Vector3d& scaled_12, const CriterionConstants& c,
                  StrengthRatios& out);

// Whether the stress `stress_12` is short of every criterion of kCriteria by a margin: an
// upper bound of each criterion's index (each part's for Hashin and Puck) at the state, formed
// from the magnitudes of its terms, is below 1 - 1e-6, so that every whole-state ratio of the
// state exceeds 1. False when it cannot tell (the state near or past a criterion, or not
// finite). A cheap test that spares the load factors the whole-state ratios of a held state
// that does not fail alone.
bool short_of_every_criterion(const Vector3d& stress_12, const CriterionConstants& c);

// The state without its rounding residues: each component smaller in magnitude than 1e-12 of
// the largest set to +0 (a zero of either sign too). Inline: every load factor forms it twice.
inline Vector3d without_residues(const Vector3d& state) {
  const double a0 = std::abs(state[0]), a1 = std::abs(state[1]), a2 = std::abs(state[2]);
  const double bound = 1e-12 * std::max(std::max(a0, a1), a2);
  // Non-short-circuit tests (`|`), which compile to selections rather than branches.
  return {(a0 < bound) | (a0 == 0) ? 0.0 : state[0], (a1 < bound) | (a1 == 0) ? 0.0 : state[1],
          (a2 < bound) | (a2 == 0) ? 0.0 : state[2]};
}

// The index in kCriteria of the criterion with `key`, or none.
std::optional<std::size_t> criterion_index(std::string_view key);

// The positive root of a R^2 + b R = 1 (a >= 0), or none when a R^2 + b R never reaches 1
// for R > 0.
std::optional<double> quadratic_strength_ratio(double a, double b);

}  // namespace clt

#endif  // CLT_FAILURE_CRITERIA_H_
