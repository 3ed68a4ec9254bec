// What a laminate is, beyond its stiffness: its expansion coefficients, its flexural
// Poisson ratios, and whether it is symmetric, balanced and free of bending-twisting
// coupling.
#ifndef CLT_PROPERTIES_H_
#define CLT_PROPERTIES_H_

#include <cstddef>
#include <vector>

#include "clt/lamination.h"
#include "clt/model.h"

namespace clt {

struct LaminateProperties {
  // The midplane strains (eps_x, eps_y, gamma_xy) and curvatures of a free laminate per unit
  // temperature difference (alpha) and per unit moisture difference (beta): C [N_H; M_H] for
  // dT = 1 (dC = 1). The curvatures are zero unless the laminate is unsymmetric.
  Vector3d alpha{}, alpha_curvature{};
  Vector3d beta{}, beta_curvature{};
  // Flexural Poisson ratios from the bending compliance d: -d12/d11 and -d12/d22.
  double nu_xy_flexural = 0, nu_yx_flexural = 0;
  // Mirror plies (k and n + 1 - k) of the same material, angle and thickness: the
  // stiffness's `mirrored`.
  bool symmetric = false;
  // Every ply at an angle other than 0 or 90 degrees (modulo 180) has a ply of the same
  // material and thickness at the opposite angle (each ply paired once).
  bool balanced = false;
  // |D16| and |D26| at most 1e-12 max(D11, D22).
  bool no_bending_twisting = false;
};

// Storage that laminate_properties reuses from one call to the next: with as many plies,
// a call takes no allocation.
struct PropertiesWorkspace {
  struct PlyKey {
    std::size_t material;
    double thickness, angle;  // angle in [0, 180)
    auto operator<=>(const PlyKey&) const = default;
  };
  std::vector<PlyKey> angles, opposites;
};

// The properties of `laminate`, whose stiffness is `stiffness` (laminate_stiffness), in
// time n log n for n plies.
LaminateProperties laminate_properties(const Laminate& laminate,
                                       const LaminateStiffness& stiffness);
LaminateProperties laminate_properties(const Laminate& laminate,
                                       const LaminateStiffness& stiffness,
                                       PropertiesWorkspace& workspace);

}  // namespace clt

#endif  // CLT_PROPERTIES_H_
