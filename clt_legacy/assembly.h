// The laminate stiffness matrix [A B; B D]: ply weights, the assembly of each ply's
// Q-bar.
#ifndef CLT_LEGACY_ASSEMBLY_H_
#define CLT_LEGACY_ASSEMBLY_H_

#include "clt_legacy/real.h"

namespace clt_legacy {

// Ply weights from the face coordinates z_bot, z_top (from the midplane):
// dz = z_top - z_bot, dz2 = (z_top^2 - z_bot^2) * 0.5,
// dz3 = (z_top^3 - z_bot^3) * 0.33333334 (signed cubes; no division by 3).
struct PlyWeights {
  Real dz, dz2, dz3;
};
// Squares and cubes as products of the coordinate with itself.
PlyWeights ply_weights(Real z_bottom, Real z_top);
// Squares and cubes as real powers with exponents 2.0 and 3.0.
PlyWeights ply_weights_by_powers(Real z_bottom, Real z_top);

// A face coordinate with its square and cube in double precision, as the weights take
// them, so that a face shared by two plies is raised to its powers once.
struct FacePowers {
  double z, z2, z3;
};
FacePowers face_products(Real z);  // z * z, z * z * z
FacePowers face_powers(Real z);    // pow(z, 2.0), pow(z, 3.0)
// The same weights as above from the faces' powers.
PlyWeights ply_weights(const FacePowers& bottom, const FacePowers& top);

// How the ply weights form their squares and cubes (the two agree to rounding): as
// products of the coordinate with itself, or as real powers.
enum class FaceWeights { kProducts, kRealPowers };

// How the assembly adds a ply's coupling block B (the two agree to rounding): b = Q dz2
// rounded on its own, then added (assemble_ply), or Q dz2 formed inside each update
// (assemble_ply_unrounded_coupling).
enum class Coupling { kRoundedOnItsOwn, kUnrounded };

// Adds one ply to the stiffness (column-major, leading dimension ld, rows and columns
// 1..6): A += Q dz, D += Q dz3, and both B blocks += b with b = Q dz2 rounded on its own.
void assemble_ply(const Matrix3& q_bar, const PlyWeights& w, Real* stiffness, int ld);
// As assemble_ply, but every update forms its own product Q dz2 inside one expression.
void assemble_ply_unrounded_coupling(const Matrix3& q_bar, const PlyWeights& w, Real* stiffness,
                                     int ld);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_ASSEMBLY_H_
