/*
 * Takes a stack of plies to its stiffness, midplane response, compliance and ply stresses, with a
 * LaminateAssembly as the state handed from step to step. assemble_laminate fills it;
 * midplane_response then solves the augmented array in place, so the stiffness block turns into
 * its inverse and the load column into the strains. Whatever needs the stiffness or the thermal
 * loads must therefore read them before the solve, and compliance_after_response belongs after it.
 * The ply stresses use the per-ply matrices, which the solve leaves alone. analyse_laminate runs
 * the whole sequence.
 */
#include "clt_legacy/laminate_analysis.h"

#include <algorithm>
#include <string>

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/assembly.h"
#include "clt_legacy/gauss_jordan.h"
#include "clt_legacy/ply.h"
#include "clt_legacy/ply_stresses.h"

namespace clt_legacy {

void assemble_laminate(const Laminate& laminate, const ExpansionTable* expansion, Real delta_t,
                       FaceWeights weights, LaminateAssembly& assembly) {
  // The plies add to these sums, so a reused assembly has to start from zero.
  assembly.augmented.fill(0);
  // ply_stress_terms reads the expansions even when no table was given; zeros then remove no
  // thermal strain.
  std::fill_n(assembly.alpha_bar.begin(), laminate.ply_count, Vector3{0, 0, 0});
  assembly.delta_t = delta_t;
  const auto face = weights == FaceWeights::kProducts ? face_products : face_powers;
  FacePowers bottom = face(laminate.z_bottom(1));
  assembly.first_of_kind = first_plies_of_kind(laminate);
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // j is below k here, so its entries are already filled. If plies 1 and 3 are of one kind and
    // ply 2 differs, ply 3 copies from ply 1.
    if (const int j = assembly.first_of_kind[i]; j != k) {
      assembly.q_bar[i] = assembly.q_bar[static_cast<std::size_t>(j - 1)];
      assembly.t[i] = assembly.t[static_cast<std::size_t>(j - 1)];
      assembly.alpha_bar[i] = assembly.alpha_bar[static_cast<std::size_t>(j - 1)];
    } else {
      const PlyMatrices p = checked_ply_matrices(laminate, k);
      assembly.q_bar[i] = p.q_bar;
      assembly.t[i] = p.t;
      if (expansion) {
        Vector3& alpha_bar = assembly.alpha_bar[i];
        alpha_bar = expansion_in_laminate_axes(p.p2, (*expansion)[laminate.ply(k).set - 1]);
        // Tested first so that the message text is built only on failure.
        if (!all_finite(alpha_bar)) {
          require_finite(alpha_bar, "the thermal expansion of " + describe_ply(laminate, k) +
                                        " in laminate axes");
        }
      }
    }
    const FacePowers top = face(laminate.z_top(k));
    // Plies of one kind share Q-bar but lie at different heights, so the weights are formed for
    // each ply, copied or not.
    const PlyWeights w = ply_weights(bottom, top);
    // The top face of ply k is the bottom face of ply k + 1, so an interface is evaluated once.
    bottom = top;
    assemble_ply(assembly.q_bar[i], w, assembly.augmented.data(), 6);
    if (expansion) {
      add_thermal_resultants(assembly.q_bar[i], assembly.alpha_bar[i], w, delta_t,
                             assembly.load_column());
    }
  }
  // One check after the sum is enough: an inf or nan from a ply stays non-finite through the later
  // additions.
  require_finite(std::span<const Real>(assembly.stiffness(), 36), "the laminate stiffness matrix");
  require_finite(std::span<const Real>(assembly.load_column(), 6),
                 "the thermal part of the load column");
}

Matrix6 laminate_compliance(const LaminateAssembly& assembly, const Laminate& laminate) {
  Matrix6 compliance;
  // gauss_jordan works in place, hence the copy. Called after midplane_response, this routine
  // would invert the inverse.
  std::copy(assembly.stiffness(), assembly.stiffness() + 36, compliance.begin());
  int status = 0;
  int pivots[6];
  Real det = 0;
  gauss_jordan(status, 6, 6, compliance.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  require_finite(compliance, "the laminate compliance matrix");
  return compliance;
}

Vector6 midplane_response(LaminateAssembly& assembly, const Laminate& laminate,
                          const Vector6& loads) {
  Real* column = assembly.load_column();
  // A second call on the same assembly would add its loads to the earlier solution and solve with
  // the inverse, so another load case needs a fresh assembly.
  for (int i = 0; i < 6; ++i) column[i] = stored(double(loads[i]) + column[i]);
  require_finite(std::span<const Real>(column, 6),
                 "the load column (loads plus thermal resultants)");
  int status = 0;
  int pivots[6];
  Real det = 0;
  // The seventh column is the right-hand side and holds the solution afterwards.
  gauss_jordan(status, 6, 7, assembly.augmented.data(), 6, pivots, det);
  if (status != kSolved) refuse_singular_laminate(laminate);
  Vector6 strains;
  std::copy(column, column + 6, strains.begin());
  require_finite(strains, "the midplane strains and curvatures");
  return strains;
}

Matrix6 compliance_after_response(const LaminateAssembly& assembly) {
  Matrix6 compliance;
  std::copy(assembly.stiffness(), assembly.stiffness() + 36, compliance.begin());
  require_finite(compliance, "the laminate compliance matrix");
  return compliance;
}

StressTerms ply_stress_terms(const LaminateAssembly& assembly, int k, const Vector6& strains) {
  const auto i = static_cast<std::size_t>(k - 1);
  return stress_terms(assembly.q_bar[i], {strains[0], strains[1], strains[2]},
                      {strains[3], strains[4], strains[5]}, assembly.alpha_bar[i],
                      assembly.delta_t);
}

PlyStressState ply_stresses_at(const LaminateAssembly& assembly, const Laminate& laminate, int k,
                               const StressTerms& terms, Real z) {
  PlyStressState s;
  s.laminate_axes = laminate_axis_stresses(terms, z, assembly.delta_t);
  s.material_axes = product(assembly.t[static_cast<std::size_t>(k - 1)], s.laminate_axes);
  if (!all_finite(s.laminate_axes) || !all_finite(s.material_axes)) {
    require_finite(s.material_axes, "the stresses of " + describe_ply(laminate, k));
    require_finite(s.laminate_axes, "the stresses of " + describe_ply(laminate, k));
  }
  return s;
}

PlyStressState ply_stresses_at(const LaminateAssembly& assembly, const Laminate& laminate, int k,
                               const Vector6& strains, Real z) {
  return ply_stresses_at(assembly, laminate, k, ply_stress_terms(assembly, k, strains), z);
}

LaminateResult analyse_laminate(std::span<const PlyDefinition> plies, const Vector6& loads,
                                Real delta_t) {
  if (plies.size() > static_cast<std::size_t>(kMaxPlies)) {
    throw InputError("at most " + std::to_string(kMaxPlies) + " plies fit");
  }
  // Each ply is its own material set.
  Laminate laminate;
  ExpansionTable expansion{};
  for (const PlyDefinition& ply : plies) {
    const int set = laminate.set_count + 1;
    laminate.sets[static_cast<std::size_t>(set - 1)] = ply.material;
    expansion[static_cast<std::size_t>(set - 1)] = {ply.alpha_1, ply.alpha_2, 0};
    // The count goes up before the check, which refuses a number that names no defined set.
    laminate.set_count = set;
    check_ply_set(laminate, set, set);
    add_ply(laminate, set, ply.angle);
  }
  // The total thickness, and so the midplane, is known once the last ply is on.
  centre_faces(laminate);

  LaminateAssembly assembly;
  assemble_laminate(laminate, &expansion, delta_t, FaceWeights::kProducts, assembly);
  LaminateResult result;
  std::copy(assembly.stiffness(), assembly.stiffness() + 36, result.stiffness.begin());
  std::copy(assembly.load_column(), assembly.load_column() + 6, result.thermal_loads.begin());
  result.strains = midplane_response(assembly, laminate, loads);
  result.compliance = compliance_after_response(assembly);
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const StressTerms terms = ply_stress_terms(assembly, k, result.strains);
    result.plies.push_back({ply_stresses_at(assembly, laminate, k, terms, laminate.z_bottom(k)),
                            ply_stresses_at(assembly, laminate, k, terms, laminate.z_mid(k)),
                            ply_stresses_at(assembly, laminate, k, terms, laminate.z_top(k))});
  }
  const double h = double(laminate.z_top(laminate.ply_count)) - laminate.z_bottom(1);
  const Matrix6& c = result.compliance;
  // With h = 2, C11 = 0.005 and C12 = -0.0015, Ex = 1 / (2 * 0.005) = 100 and nu_xy = 0.0015 /
  // 0.005 = 0.3.
  result.constants = {stored(1.0 / (h * at(c, 1, 1))), stored(1.0 / (h * at(c, 2, 2))),
                      stored(1.0 / (h * at(c, 3, 3))), stored(-double(at(c, 1, 2)) / at(c, 1, 1))};
  // A zero divisor above gives inf or nan, which is refused here.
  require_finite(std::array<Real, 4>{result.constants.ex, result.constants.ey, result.constants.gxy,
                                     result.constants.nu_xy},
                 "the engineering constants");
  return result;
}

}  // namespace clt_legacy
