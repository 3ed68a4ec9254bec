#include "clt_legacy/creep.h"

#include <cmath>
#include <limits>

#include "clt_legacy/ply.h"

namespace clt_legacy {

namespace {
// 10^0.25 in single precision; it lies slightly above the true value, which decides
// whether the seventeenth time passes 100 tau.
constexpr Real kQuarterDecade = 1.7782794f;

// A product with a diagonal matrix diag(1, 1, s) as product forms it for a finite
// vector: each row's sum starts at +0 and gains zero terms, so a component is itself (its
// third scaled) plus +0, which makes a zero positive.
Vector3 diagonal_product(const Vector3& v, double s) {
  return {stored(double(v[0]) + 0.0), stored(double(v[1]) + 0.0), stored(double(v[2]) * s + 0.0)};
}
}  // namespace

Vector3 to_material_axes(const Matrix3& t, const Vector3& e) {
  return diagonal_product(product(t, diagonal_product(e, 0.5)), 2.0);
}

TimeGrid::TimeGrid(Real tau) : tau_(tau), t_(stored(tau / 100.0)) {}

bool TimeGrid::runs() const { return !ended_ && 100.0 * tau_ >= t_; }

Real TimeGrid::step_length() const { return stored(double(t_) - t_prev_); }

void TimeGrid::advance() {
  t_prev_ = t_;
  const Real next = stored(double(t_) * kQuarterDecade);
  // Past 100 tau anyway (100 tau is at most the largest float when the history fits).
  if (std::isinf(next)) {
    ended_ = true;
  } else {
    t_ = next;
  }
}

bool history_end_in_range(Real tau) { return !(100.0 * tau > std::numeric_limits<Real>::max()); }

void form_creep_plies(int& status, int& failed_ply, const CreepModel& model, CreepState& state,
                      PlyWork& work) {
  const Laminate& lam = model.laminate;
  const Vector6& s = model.strains;
  const Vector3 eps0{s[0], s[1], s[2]}, kappa{s[3], s[4], s[5]};
  const std::array<int, kMaxPlies> first_of_kind = first_plies_of_kind(lam);
  status = kInverted;
  for (int k = 1; k <= lam.ply_count; ++k) {
    CreepState::PlyMatrices& m = state.plies[k - 1];
    // A ply of a kind formed before (the same set and angle) takes its matrices; Q
    // depends on the set alone.
    const int first = first_of_kind[k - 1];
    if (first != k) {
      const CreepState::PlyMatrices& earlier = state.plies[first - 1];
      m.t = earlier.t;
      m.t_inverse = earlier.t_inverse;
      m.q = earlier.q;
    } else {
      stress_transform(lam.ply(k).angle, work.t);
      inverse_stress_transform(lam.ply(k).angle, work.t_inverse);
      int same_set = 1;
      while (same_set < k && lam.ply(same_set).set != lam.ply(k).set) ++same_set;
      if (same_set < k) {
        m.q = state.plies[same_set - 1].q;
      } else {
        ply_stiffness(status, lam, k, work, m.q);
        if (status != kInverted) {
          failed_ply = k;
          return;
        }
      }
      m.t = work.t;
      m.t_inverse = work.t_inverse;
    }
    m.z_mid = lam.z_mid(k);
    m.thickness = stored(double(lam.z_top(k)) - lam.z_bottom(k));
    Vector3 e;
    for (int i = 0; i < 3; ++i) e[i] = stored(double(kappa[i]) * m.z_mid + eps0[i]);
    m.e12 = to_material_axes(m.t, e);
  }
}

void creep_step(const CreepModel& model, Real dt, CreepState& state) {
  const Laminate& lam = model.laminate;
  const Vector3 ea{state.x[0], state.x[1], state.x[2]}, eb{state.x[3], state.x[4], state.x[5]};
  Vector6 resultants{};                                        // Nc (forces) then Mc (moments)
  const Real f = stored(std::exp(-(double(dt) / model.tau)));  // the same for every ply
  for (int k = 1; k <= lam.ply_count; ++k) {
    const CreepState::PlyMatrices& m = state.plies[k - 1];
    const Real z_mid = m.z_mid;
    const Real thickness = m.thickness;
    const Matrix3& t_inverse = m.t_inverse;
    const Matrix3& q = m.q;
    Vector3 x;
    for (int i = 0; i < 3; ++i) x[i] = stored(double(eb[i]) * z_mid + ea[i]);
    const Vector3& e12 = m.e12;
    const Vector3 x12 = to_material_axes(m.t, x);
    Vector3& y = state.y[k - 1];
    // The stress uses the creep strain of the previous step: the scheme is explicit.
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
      const Real w = stored(double(x12[i]) + e12[i]);
      v[i] = stored(double(w) - y[i]);
    }
    const Vector3 sigma = product(q, v);

    const MaterialSet& set = lam.ply_set(k);
    const Real c = model.creep[lam.ply(k).set - 1];
    const Real a2 = stored(double(c) / set.e2);
    const Real a3 = stored(double(c) / set.g12);
    y[1] = stored((1.0 - f) * sigma[1] * a2 + double(f) * y[1]);
    y[2] = stored((1.0 - f) * sigma[2] * a3 + double(f) * y[2]);

    const Vector3 creep_stress = product(t_inverse, product(q, y));
    for (int i = 0; i < 3; ++i) {
      resultants[i] = stored(double(resultants[i]) + double(creep_stress[i]) * thickness);
      resultants[i + 3] =
          stored(double(resultants[i + 3]) + double(creep_stress[i]) * thickness * z_mid);
    }
  }
  matrix_product(6, 6, 6, 6, 6, 1, model.compliance.data(), resultants.data(), state.x.data());
}

}  // namespace clt_legacy
