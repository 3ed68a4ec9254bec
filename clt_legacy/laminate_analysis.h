// The laminate analysis itself, apart from any dialogue: the elastic program, the thermal
// program, the tests and the benchmarks (through analyse_laminate) all run these routines,
// so they get the same numbers.
#ifndef CLT_LEGACY_LAMINATE_ANALYSIS_H_
#define CLT_LEGACY_LAMINATE_ANALYSIS_H_

#include <array>
#include <span>
#include <vector>

#include "clt_legacy/assembly.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/ply_stresses.h"
#include "clt_legacy/real.h"
#include "clt_legacy/thermal.h"

namespace clt_legacy {

// What the assembly keeps for the response: the augmented laminate array (columns 1-6
// the stiffness [A B; B D], column 7 the load column, which holds the thermal
// resultants), and per ply Q-bar, T(theta) and the expansion in laminate axes.
struct LaminateAssembly {
  std::array<Real, 6 * 7> augmented{};
  std::array<Matrix3, kMaxPlies> q_bar{};
  std::array<Matrix3, kMaxPlies> t{};
  std::array<Vector3, kMaxPlies> alpha_bar{};
  // The first ply of ply k's kind (material set and angle) at first_of_kind[k - 1]; the
  // plies of one kind have the same matrices.
  std::array<int, kMaxPlies> first_of_kind{};
  Real delta_t = 0;

  const Real* stiffness() const { return augmented.data(); }
  Real* load_column() { return augmented.data() + 36; }
  const Real* load_column() const { return augmented.data() + 36; }
};

// Per ply, bottom to top: Q-bar and T(theta) by the left-to-right chain and the equation
// solver, the contribution Q-bar dz, dz2, dz3 to A, B and D (coupling product rounded on
// its own), and, with `expansion` (per set, material axes), the ply's expansion P2 alpha
// and its thermal resultants for `delta_t`. Throws InputError for a ply that cannot be
// analysed and for a stiffness or thermal load out of the single-precision range.
void assemble_laminate(const Laminate& laminate, const ExpansionTable* expansion, Real delta_t,
                       FaceWeights weights, LaminateAssembly& assembly);

// The laminate compliance matrix: a copy of the stiffness inverted by the equation solver.
// Throws InputError when the stiffness is singular or the inverse out of range.
Matrix6 laminate_compliance(const LaminateAssembly& assembly, const Laminate& laminate);

// Adds `loads` (Nx, Ny, Nxy, Mx, My, Mxy) to the load column and solves the augmented
// array in place: returns the midplane strains (engineering shear) and curvatures.
// Throws InputError when the system is singular or the result out of range.
Vector6 midplane_response(LaminateAssembly& assembly, const Laminate& laminate,
                          const Vector6& loads);

// The compliance left in the augmented array by midplane_response: solving inverts the
// stiffness block on the way, with the pivots and roundings that laminate_compliance
// uses (the load column never steers the pivots), so these are the same floats without a
// second inversion. Throws InputError when the inverse is out of range.
Matrix6 compliance_after_response(const LaminateAssembly& assembly);

struct PlyStressState {
  Vector3 laminate_axes;  // (sigma-x, sigma-y, tau-xy)
  Vector3 material_axes;  // (sigma-1, sigma-2, sigma-12)
};
// Ply k's stresses at height z (from the midplane) with its free thermal strain removed.
// Throws InputError when they are out of range.
PlyStressState ply_stresses_at(const LaminateAssembly& assembly, const Laminate& laminate, int k,
                               const Vector6& strains, Real z);
// The same from the ply's stress terms, which plies of one kind and the faces of one ply
// share.
StressTerms ply_stress_terms(const LaminateAssembly& assembly, int k, const Vector6& strains);
PlyStressState ply_stresses_at(const LaminateAssembly& assembly, const Laminate& laminate, int k,
                               const StressTerms& terms, Real z);

// ---- For programs that analyse a laminate without the dialogue ----

struct PlyDefinition {
  MaterialSet material;  // E1, E2, nu12, G12 and the ply thickness
  Real angle = 0;        // fibre angle in degrees from the laminate x axis
  Real alpha_1 = 0;      // thermal expansion along the fibre
  Real alpha_2 = 0;      // thermal expansion across the fibre
};

struct PlyFaceStresses {
  PlyStressState bottom, middle, top;
};

// Effective membrane constants of the laminate from its compliance C (6 x 6, coupling
// included) and thickness h: Ex = 1/(h C11), Ey = 1/(h C22), Gxy = 1/(h C33),
// nu_xy = -C12/C11.
struct EngineeringConstants {
  Real ex, ey, gxy, nu_xy;
};

struct LaminateResult {
  Matrix6 stiffness;                   // [A B; B D], column-major
  Matrix6 compliance;                  // its inverse
  Vector6 thermal_loads;               // force and moment resultants of delta_t
  Vector6 strains;                     // eps-x, eps-y, gamma-xy, kappa-x, kappa-y, kappa-xy
  std::vector<PlyFaceStresses> plies;  // bottom ply first
  EngineeringConstants constants;
};

// The whole analysis of plies stacked bottom to top (at most 50) under the loads and a
// uniform temperature difference. With delta_t = 0 the matrices, strains and mid-surface
// stresses are those the elastic program prints. Throws InputError when the laminate
// cannot be analysed (no plies, a zero E2 or G12, a singular matrix, values out of the
// single-precision range).
LaminateResult analyse_laminate(std::span<const PlyDefinition> plies, const Vector6& loads,
                                Real delta_t = 0);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_LAMINATE_ANALYSIS_H_
