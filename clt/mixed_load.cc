#include "clt/mixed_load.h"

#include <cmath>
#include <string>

namespace clt {
namespace {

constexpr const char* kAxisNames[6] = {"eps_x", "eps_y", "gamma_xy", "kappa_x", "kappa_y",
                                       "kappa_xy"};
constexpr const char* kResultantNames[6] = {"Nx", "Ny", "Nxy", "Mx", "My", "Mxy"};

}  // namespace

Vector6d hygrothermal_resultants(const LaminateStiffness& s, const LoadCase& load) {
  Vector6d nh{};
  if (load.delta_t == 0 && load.delta_c == 0) return nh;
  for (const PlyStiffness& p : s.plies) {
    Vector3d free;
    for (int i = 0; i < 3; ++i) free[i] = p.alpha_bar[i] * load.delta_t + p.beta_bar[i] * load.delta_c;
    const double dz = p.z_top - p.z_bottom;
    const double dz2 = (p.z_top * p.z_top - p.z_bottom * p.z_bottom) / 2;
    for (int i = 0; i < 3; ++i) {
      const double q = p.q_bar[i][0] * free[0] + p.q_bar[i][1] * free[1] + p.q_bar[i][2] * free[2];
      nh[i] += q * dz;
      if (!s.mirrored) nh[i + 3] += q * dz2;  // zero by the mirror
    }
  }
  return nh;
}

Vector6d applied_resultants(const LaminateStiffness& s, const LoadCase& load) {
  int axes[6];
  int p = 0;
  for (int i = 0; i < 6; ++i) {
    if (!load.prescribed[i]) continue;
    if (!std::isfinite(*load.prescribed[i])) {
      throw AnalysisError(AnalysisError::Kind::kInvalidLoad,
                          std::string("the prescribed ") + kAxisNames[i] + " is not finite");
    }
    if (load.resultants[i] != 0) {
      throw AnalysisError(AnalysisError::Kind::kInvalidLoad,
                          std::string(kResultantNames[i]) + " is given where " + kAxisNames[i] +
                              " is prescribed (give one of them)");
    }
    axes[p++] = i;
  }
  if (p == 0) return load.resultants;
  const Vector6d nh = hygrothermal_resultants(s, load);
  const Matrix6d& c = s.compliance;
  // The system C_PP x = e_P - C_PF (N_F + NH_F), x = N_P + NH_P, as an augmented matrix.
  double a[6][7];
  for (int r = 0; r < p; ++r) {
    const int i = axes[r];
    double rhs = *load.prescribed[i];
    for (int j = 0; j < 6; ++j) {
      if (!load.prescribed[j]) rhs -= c[i][j] * (load.resultants[j] + nh[j]);
    }
    for (int k = 0; k < p; ++k) a[r][k] = c[i][axes[k]];
    a[r][p] = rhs;
  }
  for (int col = 0; col < p; ++col) {
    int pivot = col;
    for (int r = col + 1; r < p; ++r) {
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    }
    for (int k = 0; k <= p; ++k) std::swap(a[col][k], a[pivot][k]);
    for (int r = col + 1; r < p; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int k = col; k <= p; ++k) a[r][k] -= f * a[col][k];
    }
  }
  double x[6];
  for (int r = p - 1; r >= 0; --r) {
    double v = a[r][p];
    for (int k = r + 1; k < p; ++k) v -= a[r][k] * x[k];
    x[r] = v / a[r][r];
  }
  Vector6d n = load.resultants;
  for (int r = 0; r < p; ++r) n[axes[r]] = x[r] - nh[axes[r]];
  for (double v : n) {
    if (!std::isfinite(v)) {
      throw AnalysisError(AnalysisError::Kind::kNotFinite,
                          "a resultant of the prescribed deformations is not finite");
    }
  }
  return n;
}

}  // namespace clt
