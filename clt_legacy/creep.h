// The creep history: the logarithmic time grid and one explicit time step of the plies'
// creep strains and the laminate's creep deformation.
//
// Creep law: one relaxation time tau for every ply. In material axes a ply's transverse
// and shear creep strains tend to c times the elastic strains of the current stress
// (sigma-2 / E2 and sigma-12 / G12), c the creep fraction of its material set; the fibre
// direction does not creep. Creep strains carry no stress: a ply's stress follows from its
// total strain minus its creep strain, and the laminate takes up the creep strains'
// resultants through its compliance matrix.
#ifndef CLT_LEGACY_CREEP_H_
#define CLT_LEGACY_CREEP_H_

#include <array>

#include "clt_legacy/invert.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"
#include "clt_legacy/rebuilt_plies.h"

namespace clt_legacy {

// The creep fraction c of each material set: set i at [i - 1].
using CreepFractions = std::array<Real, kMaxSets>;

// Four points per decade from tau / 100: t = tau / 100, then t = t * 1.7782794 (10^0.25
// in single precision) after each step, while 100 tau >= t. Normally 16 steps, the last
// at about 56.234 tau; 17 where the rounding keeps the seventeenth time at or below
// 100 tau. A negative tau gives no step. For a tau with history_end_in_range(tau) every
// time of the grid is finite: a next time past the single-precision range ends the grid
// at the time before it.
class TimeGrid {
 public:
  explicit TimeGrid(Real tau);
  bool runs() const;
  // t - t_prev, the length of the current step.
  Real step_length() const;
  void advance();
  Real t() const { return t_; }

 private:
  Real tau_;
  Real t_prev_ = 0;
  Real t_;
  bool ended_ = false;
};

// False when the end of the history, 100 tau, lies beyond the largest float (tau above
// about 3.4E+36): such a history cannot be written in full.
bool history_end_in_range(Real tau);

// The creep strain of every ply (ply k at y[k - 1], material axes, engineering shear;
// the fibre component stays 0) and the creep deformation X (creep midplane strains and
// curvatures), both zero before the first step; and what every step reads of each ply,
// formed once by form_creep_plies: its T(theta), T(-theta) and stiffness Q, its
// mid-surface and thickness, and its elastic strain at the mid-surface in material axes.
// A state belongs to one model.
struct CreepState {
  std::array<Vector3, kMaxPlies> y{};
  Vector6 x{};

  struct PlyMatrices {
    Matrix3 t, t_inverse, q;
    Real z_mid, thickness;
    Vector3 e12;
  };
  std::array<PlyMatrices, kMaxPlies> plies{};
};

// What a time step reads: the laminate, the creep fractions, the laminate compliance
// matrix, the elastic midplane strains and curvatures, and tau > 0.
struct CreepModel {
  const Laminate& laminate;
  const CreepFractions& creep;
  const Matrix6& compliance;
  const Vector6& strains;
  Real tau;
};

// Forms state.plies, bottom to top, before the first step: a ply of a kind formed before
// takes its matrices, a ply of a set formed before its Q; otherwise Q = S^-1 by
// ply_stiffness (work holds the ply handled last). status: kInverted, or that of
// ply_stiffness for `failed_ply`, the plies from it up left unformed.
void form_creep_plies(int& status, int& failed_ply, const CreepModel& model, CreepState& state,
                      PlyWork& work);

// One step of length dt over plies formed by form_creep_plies. Each ply, bottom to top,
// forms its stress in material axes from the elastic strain plus the previous creep
// deformation minus its previous creep strain at its mid-surface, then advances its creep
// strain with f = exp(-(dt / tau)): y2 = (1 - f) sigma-2 c / E2 + f y2,
// y3 = (1 - f) sigma-12 c / G12 + f y3; the creep strains' force and moment resultants
// are summed, and X = compliance * resultants.
void creep_step(const CreepModel& model, Real dt, CreepState& state);

// Engineering strains from laminate to material axes: R (T(theta) (R^-1 e)), R =
// diag(1, 1, 2), each product as product forms it.
Vector3 to_material_axes(const Matrix3& t, const Vector3& e);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_CREEP_H_
