// An independent double-precision lamination-theory analysis for tests. It shares no code and
// no formulation with clt/lamination: Q-bar comes from explicit matrix products
// T(-theta) Q T_eps(theta), the expansion vectors from rotating by -theta, A, B and D and
// the hygrothermal resultants from two-point Gauss-Legendre quadrature through each ply
// (exact for the polynomials involved), the 6 x 6 system from Gaussian elimination with
// partial pivoting, and material-axis stresses from Q and the material-axis strain.
#ifndef TESTS_DOUBLE_REFERENCE_H_
#define TESTS_DOUBLE_REFERENCE_H_

#include <array>
#include <vector>

namespace double_reference {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;
using Vec6 = std::array<double, 6>;
using Mat6 = std::array<Vec6, 6>;

struct Ply {
  double e1, e2, nu12, g12;
  double alpha1, alpha2, beta1, beta2;
  double angle, thickness;
};

struct FaceState {
  double z;
  Vec3 strain_xy, strain_12, stress_xy, stress_12;
};

struct Result {
  double thickness;
  Mat6 abd, compliance;
  Vec6 hygrothermal, midplane;
  double ex, ey, gxy, nu_xy, nu_yx, efx, efy;
  std::vector<std::array<FaceState, 3>> faces;  // bottom, middle, top of each ply
};

Result analyse(const std::vector<Ply>& plies, const Vec6& loads, double delta_t, double delta_c);

}  // namespace double_reference

#endif  // TESTS_DOUBLE_REFERENCE_H_
