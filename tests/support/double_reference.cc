/*
 * Analyses a laminate by classical lamination theory in double precision. A first pass over the
 * plies integrates their stiffness and free-strain stresses through the thickness and keeps each
 * ply's matrices. The 6 x 6 system is then solved for the compliance and the mid-plane strains and
 * curvatures, from which a second pass recovers strains and stresses at three heights in each ply.
 */
#include "tests/support/double_reference.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace double_reference {
namespace {

constexpr double kPi = 3.14159265358979323846;

Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Vec3 apply(const Mat3& a, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}

// Stress rotation to axes turned by theta (radians).
Mat3 stress_rotation(double theta) {
  // At 90 degrees m = 0 and n = 1, so the two normal stresses swap and the shear changes sign.
  const double m = std::cos(theta), n = std::sin(theta);
  return {{{m * m, n * n, 2 * m * n}, {n * n, m * m, -2 * m * n}, {-m * n, m * n, m * m - n * n}}};
}

// Engineering-strain rotation to axes turned by theta.
Mat3 strain_rotation(double theta) {
  // The factor 2 sits in the last row, not the last column, because the shear is engineering
  // strain. This makes strain_rotation(theta) the transpose of stress_rotation(-theta).
  const double m = std::cos(theta), n = std::sin(theta);
  return {{{m * m, n * n, m * n}, {n * n, m * m, -m * n}, {-2 * m * n, 2 * m * n, m * m - n * n}}};
}

Mat3 stiffness_in_material_axes(const Ply& p) {
  // Q = S^-1 with S the lamina compliance, inverted as a 2 x 2 block and the shear term.
  const double s11 = 1 / p.e1, s12 = -p.nu12 / p.e1, s22 = 1 / p.e2;
  // Needs nonzero moduli and nu12 * nu12 below e1 / e2, or det is not positive. For e1 = 40, e2 =
  // 10, nu12 = 0.25 the first term comes to 40 / (1 - 0.015625), about 40.63.
  const double det = s11 * s22 - s12 * s12;
  return {{{s22 / det, -s12 / det, 0}, {-s12 / det, s11 / det, 0}, {0, 0, p.g12}}};
}

// Solves a x = b (6 x 6) by Gaussian elimination with partial pivoting.
Vec6 solve(Mat6 a, Vec6 b) {
  // Both arguments are copies, so elimination leaves the caller's matrix intact for the next
  // solve. The matrix must be nonsingular.
  for (int col = 0; col < 6; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 6; ++r)
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (int r = col + 1; r < 6; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int c = col; c < 6; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  Vec6 x{};
  // Runs from the last row up, since each row needs the unknowns to its right.
  for (int r = 5; r >= 0; --r) {
    double v = b[r];
    for (int c = r + 1; c < 6; ++c) v -= a[r][c] * x[c];
    x[r] = v / a[r][r];
  }
  return x;
}

}  // namespace

Result analyse(const std::vector<Ply>& plies, const Vec6& loads, double delta_t, double delta_c) {
  Result r{};
  for (const Ply& p : plies) r.thickness += p.thickness;
  const double h = r.thickness;
  const double g = 1 / std::sqrt(3.0);  // Gauss-Legendre abscissae +-g on [-1, 1]

  struct PlyAxes {
    Mat3 q, q_bar, t_eps;
    Vec3 free_12, free_xy;
    double zb, zt;
  };
  std::vector<PlyAxes> axes;
  // Heights are measured from the mid-plane and the first ply lies lowest: plies 1 and 3 thick
  // have faces at -2, -1 and 2.
  double z = -h / 2;
  for (const Ply& p : plies) {
    PlyAxes a;
    const double theta = p.angle * kPi / 180;
    a.q = stiffness_in_material_axes(p);
    a.t_eps = strain_rotation(theta);
    // Read from the right: strain into material axes, stress there, stress back to laminate axes.
    a.q_bar = product(product(stress_rotation(-theta), a.q), a.t_eps);
    a.free_12 = {p.alpha1 * delta_t + p.beta1 * delta_c, p.alpha2 * delta_t + p.beta2 * delta_c, 0};
    a.free_xy = apply(strain_rotation(-theta), a.free_12);
    a.zb = z;
    a.zt = z + p.thickness;
    z = a.zt;
    const double half = (a.zt - a.zb) / 2, centre = (a.zt + a.zb) / 2;
    const Vec3 q_free = apply(a.q_bar, a.free_xy);
    // Two points integrate cubics exactly, and the integrands here go no higher than z squared.
    // For a ply from 0 to 2 the squares of 1 - g and 1 + g add up to 8/3, the exact integral.
    for (double xi : {-g, g}) {
      const double zq = centre + xi * half, w = half;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          r.abd[i][j] += w * a.q_bar[i][j];
          r.abd[i][j + 3] += w * zq * a.q_bar[i][j];
          r.abd[i + 3][j] += w * zq * a.q_bar[i][j];
          r.abd[i + 3][j + 3] += w * zq * zq * a.q_bar[i][j];
        }
        r.hygrothermal[i] += w * q_free[i];
        r.hygrothermal[i + 3] += w * zq * q_free[i];
      }
    }
    axes.push_back(a);
  }
  // Solving for a unit load in turn gives the inverse one column at a time.
  for (int j = 0; j < 6; ++j) {
    Vec6 unit{};
    unit[j] = 1;
    const Vec6 column = solve(r.abd, unit);
    for (int i = 0; i < 6; ++i) r.compliance[i][j] = column[i];
  }
  Vec6 total;
  // The loads that free expansion would need to be held back act as extra loads, so the solution
  // is the total strain.
  for (int i = 0; i < 6; ++i) total[i] = loads[i] + r.hygrothermal[i];
  r.midplane = solve(r.abd, total);

  const Mat6& c = r.compliance;
  r.ex = 1 / (h * c[0][0]);
  r.ey = 1 / (h * c[1][1]);
  r.gxy = 1 / (h * c[2][2]);
  r.nu_xy = -c[0][1] / c[0][0];
  r.nu_yx = -c[1][0] / c[1][1];
  // A homogeneous plate has bending compliance 12 / (E h^3), solved here for E: h = 2 and c[3][3]
  // = 0.15 give 10.
  r.efx = 12 / (h * h * h * c[3][3]);
  r.efy = 12 / (h * h * h * c[4][4]);

  for (const PlyAxes& a : axes) {
    std::array<FaceState, 3> faces;
    const double zs[3] = {a.zb, (a.zb + a.zt) / 2, a.zt};
    for (int f = 0; f < 3; ++f) {
      FaceState& s = faces[f];
      s.z = zs[f];
      Vec3 mech_xy;
      for (int i = 0; i < 3; ++i) {
        s.strain_xy[i] = r.midplane[i] + s.z * r.midplane[i + 3];
        // Only strain beyond the free expansion causes stress.
        mech_xy[i] = s.strain_xy[i] - a.free_xy[i];
      }
      s.stress_xy = apply(a.q_bar, mech_xy);
      s.strain_12 = apply(a.t_eps, s.strain_xy);
      Vec3 mech_12;
      for (int i = 0; i < 3; ++i) mech_12[i] = s.strain_12[i] - a.free_12[i];
      s.stress_12 = apply(a.q, mech_12);
    }
    r.faces.push_back(faces);
  }
  return r;
}

}  // namespace double_reference
