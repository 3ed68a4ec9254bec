// The steps of the laminate analysis, in double precision with exact pi and any number of
// plies: ply stiffness, the laminate stiffness [A B; B D] and its inverse, the engineering
// constants, and the response to one load case (hygrothermal loads included) at the bottom,
// middle and top of every ply in laminate and material axes. clt::analyse (clt/analysis.h)
// runs them for a laminate and its load cases; these are for callers that need one step.
//
// Conventions. Ply 1 is the bottom ply; z is measured from the midplane, positive up, with
// z_0 = -h/2 and z_k = z_(k-1) + t_k. The ply angle theta turns counter-clockwise from the
// laminate x axis to the fibre (degrees). Shear strains are engineering strains. Stresses go
// to material axes by
//   [s1; s2; t12] = [c^2, s^2, 2cs; s^2, c^2, -2cs; -cs, cs, c^2 - s^2] [sx; sy; txy]
// and strains by the same matrix with the shear column halved and the shear row doubled.
//
// All matrices are row-major: m[i][j] is row i + 1, column j + 1.
#ifndef CLT_LAMINATION_H_
#define CLT_LAMINATION_H_

#include <array>
#include <optional>
#include <vector>

#include "clt/analysis_error.h"
#include "clt/failure_criteria.h"
#include "clt/model.h"

namespace clt {

// Membrane and flexural constants from the compliance C = [A B; B D]^-1, with a its upper
// left and d its lower right 3 x 3 block: Ex = 1/(h a11), Ey = 1/(h a22), Gxy = 1/(h a33),
// nu_xy = -a12/a11, nu_yx = -a12/a22, Efx = 12/(h^3 d11), Efy = 12/(h^3 d22).
struct LaminateConstants {
  double ex = 0, ey = 0, gxy = 0, nu_xy = 0, nu_yx = 0, efx = 0, efy = 0;
};

// What the analysis keeps of ply k for the stress recovery.
struct PlyStiffness {
  Matrix3d q{};          // reduced stiffness in material axes
  Matrix3d q_bar{};      // reduced stiffness in laminate axes
  Vector3d alpha_bar{};  // (a1 c^2 + a2 s^2, a1 s^2 + a2 c^2, 2cs (a1 - a2))
  Vector3d beta_bar{};   // likewise for moisture
  double c = 1, s = 0;   // cos and sin of the angle
  double z_bottom = 0, z_top = 0;
};

// The load-independent part of an analysis.
struct LaminateStiffness {
  double thickness = 0;
  std::vector<PlyStiffness> plies;  // bottom ply first
  Matrix6d abd{};                      // [A B; B D]
  // The plies mirror one another about the midplane (material, angle and thickness): the
  // heights of the upper half are exactly those of the lower half negated, and B and the
  // hygrothermal moments are exactly zero, not sums that cancel within rounding.
  bool mirrored = false;
  Matrix6d compliance{};               // its inverse
  LaminateConstants constants;
};

// Strains and stresses at one height z of a ply. Strains are totals, eps0 + z kappa;
// stresses come from the mechanical strain, the total minus alpha_bar dT + beta_bar dC.
struct FaceResponse {
  double z = 0;
  Vector3d strain_xy{};  // eps_x, eps_y, gamma_xy
  Vector3d strain_12{};  // eps_1, eps_2, gamma_12
  Vector3d stress_xy{};  // sigma_x, sigma_y, tau_xy
  Vector3d stress_12{};  // sigma_1, sigma_2, tau_12
  StrengthRatios ratios{};  // filled by clt::analyse when the plies' materials have strengths
  // Puck's fracture-plane angle (degrees, clt::puck_fracture_angle) at the point where the
  // Puck ratio is reached, when that ratio's mode is C; none otherwise.
  std::optional<double> puck_fracture_angle;
};

enum Face { kBottom = 0, kMiddle = 1, kTop = 2 };
constexpr int kFaceCount = 3;

struct PlyResponse {
  std::array<FaceResponse, kFaceCount> faces;  // indexed by Face
};

struct LoadResponse {
  Vector6d hygrothermal{};            // N_H, M_H
  Vector6d midplane{};                // eps0 (engineering shear) and kappa
  std::vector<PlyResponse> plies;     // bottom ply first
};

// The reduced stiffness Q of a lamina in its material axes. Throws AnalysisError
// (kInvalidPly) unless E1, E2, G12 > 0 and nu12^2 < E1/E2.
Matrix3d reduced_stiffness(const Lamina& lamina);

// The lamina compliance S = Q^-1 in material axes: S11 = 1/E1, S12 = -nu12/E1, S22 = 1/E2,
// S66 = 1/G12.
Matrix3d lamina_compliance(const Lamina& lamina);

// Q-bar = T^-1 Q T^-T by the textbook closed form in powers of c = cos(theta) and
// s = sin(theta). The angle is taken modulo 360; multiples of 90 degrees take exact c and s.
Matrix3d transformed_stiffness(const Matrix3d& q, double angle_degrees);
// The same for given c = cos(theta) and s = sin(theta) (a ply's PlyStiffness::c and ::s).
Matrix3d rotated_stiffness(const Matrix3d& q, double c, double s);

// Assembles A, B and D of the plies of `laminate` (stacked bottom to top), inverts
// [A B; B D] by a Cholesky factorisation, and derives the engineering constants; overwrites
// `out` (its storage is reused). Throws AnalysisError: kNoPlies, kInvalidPly (also for a
// thickness that is not finite and positive, an angle that is not finite, or a ply whose
// material index is out of range), kSingularLaminate, kNotFinite.
void laminate_stiffness(const Laminate& laminate, LaminateStiffness& out);
LaminateStiffness laminate_stiffness(const Laminate& laminate);

// The hygrothermal resultants, the midplane response [eps0; kappa] = C ([N; M] + [N_H; M_H])
// and every ply's three faces for `load`, from the plies kept in `stiffness`. Overwrites `out` (its
// storage is reused). Throws AnalysisError (kNotFinite) when a load or a result is not finite.
void laminate_response(const LaminateStiffness& stiffness, const LoadCase& load, LoadResponse& out);
LoadResponse laminate_response(const LaminateStiffness& stiffness, const LoadCase& load);

// The stress in material axes at height z of the ply `ply` under the midplane response
// `midplane` = [eps0; kappa], from the mechanical strain eps0 + z kappa less the ply's free
// expansion alpha_bar delta_t + beta_bar delta_c (laminate_response forms its faces the same
// way from its midplane response).
Vector3d ply_stress_12(const PlyStiffness& ply, const Vector6d& midplane, double z, double delta_t,
                       double delta_c);

// Stress and strain transformations from laminate to material axes for c = cos(theta),
// s = sin(theta).
Vector3d stress_to_material(double c, double s, const Vector3d& v);
Vector3d strain_to_material(double c, double s, const Vector3d& v);

}  // namespace clt

#endif  // CLT_LAMINATION_H_
