#include "thermlam/run_thermlam.h"

#include <algorithm>
#include <array>
#include <span>

#include "plate/analysis_checks.h"
#include "plate/assembly.h"
#include "plate/gauss_jordan.h"
#include "plate/ply.h"
#include "plate/response.h"
#include "thermlam/thermal.h"

namespace thermlam {

using namespace plate;

int run_thermlam(Console& console) {
  console.write_empty();
  console.write("input temperature difference: ");
  const Real delta_t = console.read_real();

  Laminate laminate;
  ExpansionTable expansion{};
  material_dialogue(console, laminate, kThermlamCapacity.sets,
                    [&](int set) { expansion[set - 1] = read_expansion(console); });
  layup_dialogue(console, laminate, kThermlamCapacity.plies);

  // Columns 1-6: the laminate stiffness matrix; column 7: the load column, which
  // gathers the thermal resultants while the stiffness is built.
  std::array<Real, 6 * 7> augmented{};
  Real* const load_column = augmented.data() + 36;
  std::array<Matrix3, kMaxPlies> q_bars;
  std::array<Matrix3, kMaxPlies> transforms;
  std::array<Vector3, kMaxPlies> alpha_bars;
  int status = 0;
  int pivots[6];
  Real det = 0;

  for (int k = 1; k <= laminate.ply_count; ++k) {
    const PlyMatrices p = checked_ply_matrices(laminate, k);
    q_bars[k - 1] = p.q_bar;
    transforms[k - 1] = p.t;
    // Squares by products and cubes as real powers: for a single-precision coordinate
    // the double square is exact, so the power 2.0 equals the product.
    const PlyWeights w = ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k));
    assemble_ply(p.q_bar, w, augmented.data(), 6);
    alpha_bars[k - 1] = expansion_in_laminate_axes(p.p2, expansion[laminate.ply(k).set - 1]);
    require_finite(alpha_bars[k - 1],
                   "the thermal expansion of " + describe_ply(laminate, k) + " in laminate axes");
    add_thermal_resultants(p.q_bar, alpha_bars[k - 1], w, delta_t, load_column);
  }
  require_finite(std::span<const Real>(augmented.data(), 36), "the laminate stiffness matrix");
  require_finite(std::span<const Real>(load_column, 6), "the thermal part of the load column");
  write_matrix_report(console, kStiffnessHeading, kMatrixRowWithD, augmented.data(), 6, true);

  Matrix6 compliance;
  std::copy(augmented.begin(), augmented.begin() + 36, compliance.begin());
  gauss_jordan(status, 6, 6, compliance.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  require_finite(compliance, "the laminate compliance matrix");
  write_matrix_report(console, kComplianceHeading, kMatrixRowWithD, compliance.data(), 6, true);

  // The typed loads are read on their own and then added to the thermal resultants.
  const Vector6 typed = load_dialogue(console);
  for (int i = 0; i < 6; ++i) load_column[i] = stored(double(typed[i]) + load_column[i]);
  require_finite(std::span<const Real>(load_column, 6),
                 "the load column (typed loads plus thermal resultants)");
  gauss_jordan(status, 6, 7, augmented.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  Vector6 strains;
  std::copy(load_column, load_column + 6, strains.begin());
  require_finite(strains, "the midplane strains and curvatures");
  write_strain_report(console, strains);

  write_stress_heading(console);
  const Vector3 eps0{strains[0], strains[1], strains[2]};
  const Vector3 kappa{strains[3], strains[4], strains[5]};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const Vector3 stresses = ply_stresses(q_bars[k - 1], transforms[k - 1], eps0, kappa,
                                          laminate.z_mid(k), alpha_bars[k - 1], delta_t);
    require_finite(stresses, "the stresses of " + describe_ply(laminate, k));
    write_ply_stresses(console, k, stresses);
  }
  console.stop();
  console.close();
  return 0;
}

}  // namespace thermlam
