// Progressive failure of a laminate to its last ply, by ply discount.
//
// Along the path of one load case, sigma(lambda) = sigma_H + lambda sigma_M (the load factors
// of clt/failure_criteria.h: sigma_H from the case's temperature and moisture differences,
// held; sigma_M from its resultants and prescribed deformations, scaled), starting from
// lambda_0 = 0:
//  1. R is the smallest load factor over the bottom, middle and top faces of the plies (and,
//     for a criterion of two parts, the parts) still able to fail; none ends the analysis.
//  2. The event's load factor is lambda_k = max(lambda_(k-1), R); R < lambda_(k-1) makes it a
//     cascade (the failure happens at the load already reached).
//  3. Every ply whose smallest load factor is within a relative 1e-9 of R fails at once. A
//     fibre failure multiplies the ply's E1, E2, G12 and nu12 by the degradation factor d
//     and ends the ply (it is not checked again); a matrix (or shear) failure multiplies its
//     E2, G12 and nu12 by d. Discounts are cumulative: a ply failed in its matrix, then in
//     its fibres, carries d^2 on E2, G12 and nu12.
//     - A criterion of one part (max stress, max strain, Tsai-Hill, Tsai-Wu) names the mode
//       (Tsai-Hill and Tsai-Wu: fibre when |s1|/X is the largest of |s1|/X, |s2|/Y, |t12|/S
//       at the failure point); a matrix-failed ply is checked again by the same criterion
//       and its next failure is a fibre failure, whatever the criterion names.
//     - A criterion of two parts (Hashin; its fibre part counts shear in tension) checks its
//       fibre and its matrix part separately: a ply fails in its matrix part, then in its
//       fibres, or in its fibres at once (when its fibre part is within the bound, the
//       fibres fail).
//     - Max strain takes its allowables (Xt/E1, ..., S/G12) from the ply's current moduli.
//  4. The laminate is formed again with the discounted plies (stiffness, compliance and the
//     held hygrothermal state, which the discount changes too), and the steps repeat.
// The analysis stops after an event when every ply has failed in its fibres; when the
// discounted [A B; B D] is singular or not positive definite (a Cholesky pivot at most
// 64 epsilon of its diagonal entry, that is of the matrix scaled to a unit diagonal); when
// the laminate has become a mechanism: its compliance along the load, l^T C l with l the
// mechanical resultants (N, M) of the case in the intact laminate, exceeds 1/sqrt(d) times the
// intact laminate's (later events would be differences of huge strains); or when no point
// left ever fails. A case without a mechanical load (l = 0: no N, no M, no prescribed
// deformation) has load factors of 0 or none only, so it records only what fails at
// lambda = 0. The last-ply failure is the load factor of the last event.
//
// A prescribed deformation is a part of the scaled load (as in the load factors): the
// laminate is held at lambda times it, its resultant found again from the discounted
// stiffness; l is then the intact laminate's resultants of the scaled load.
//
// The criteria of the analysis are one table, kProgressiveCriteria, whose parts are the
// load-factor functions of clt/failure_criteria.h.
#ifndef CLT_PROGRESSIVE_H_
#define CLT_PROGRESSIVE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "clt/analysis_error.h"
#include "clt/failure_criteria.h"
#include "clt/lamination.h"
#include "clt/model.h"

namespace clt {

// A criterion of the progressive analysis: one part that names its mode, or two, the first
// the fibre part and the second the matrix (inter-fibre) part.
struct ProgressiveCriterion {
  std::string_view key;    // for files and scripts: "hashin"
  std::string_view title;  // for a person: "Hashin"
  int parts;               // 1 or 2
  std::array<StrengthRatio (*)(const Vector3d& held_12, const Vector3d& scaled_12,
                               const CriterionConstants& c),
             2>
      load_factor;
};

// Hashin and Puck are checked in two parts: a ply fails in its matrix (inter-fibre) part,
// then in its fibres, or in its fibres at once.
inline constexpr std::array kProgressiveCriteria = {
    ProgressiveCriterion{"max_stress", "max stress", 1, {max_stress_load_factor, nullptr}},
    ProgressiveCriterion{"max_strain", "max strain", 1, {max_strain_load_factor, nullptr}},
    ProgressiveCriterion{"tsai_hill", "Tsai-Hill", 1, {tsai_hill_load_factor, nullptr}},
    ProgressiveCriterion{"tsai_wu", "Tsai-Wu", 1, {tsai_wu_load_factor, nullptr}},
    ProgressiveCriterion{
        "hashin", "Hashin", 2, {hashin_fibre_load_factor, hashin_matrix_load_factor}},
    ProgressiveCriterion{
        "puck", "Puck", 2, {puck_fibre_load_factor, puck_inter_fibre_load_factor}},
};
inline constexpr std::size_t kProgressiveCriterionCount = kProgressiveCriteria.size();

// The most plies whose progressive failure the reports of a laminate file follow. A ply
// discount changes the stress of every ply, so a laminate whose plies fail one by one (in
// bending) takes about plies^2 steps per criterion and load case: about a second for three
// load cases of 1,000 plies on the development machine (bench/RESULTS.md).
inline constexpr std::size_t kMaxProgressivePlies = 1000;
// Whether the reports leave out the progressive failure of `laminate` for its size: it has
// strengths and more than kMaxProgressivePlies plies.
bool progressive_failure_left_out(const Laminate& laminate);

// The index in kProgressiveCriteria of the criterion with `key`, or none.
std::optional<std::size_t> progressive_criterion_index(std::string_view key);

inline constexpr double kDefaultDegradation = 1e-6;

struct ProgressiveOptions {
  double degradation = kDefaultDegradation;  // d, 0 < d < 1
};

// One step of the analysis: the plies (1-based, ascending) that failed together at
// `load_factor`, each with its mode (kFibre for a fibre failure, else the mode the criterion
// named), and the midplane response [eps0; kappa] = held + lambda scaled at that load factor
// before and after their discount (none after when the discounted laminate is singular).
struct ProgressiveEvent {
  double load_factor = 0;
  std::vector<int> plies;
  std::vector<FailureMode> modes;
  bool cascade = false;
  Vector6d midplane_before{};
  std::optional<Vector6d> midplane_after;
};

// Why the analysis ended.
enum class ProgressiveStop : unsigned char {
  kNoFurtherFailure,  // no point left ever fails (also: no event at all)
  kAllFibresFailed,   // every ply has failed in its fibres
  kSingular,          // the discounted stiffness is singular or not positive definite
  kMechanism,         // the compliance along the load passed 1/sqrt(d) times the intact one
};
// "no further failure", "every ply failed in its fibres", "singular stiffness", "mechanism".
std::string_view progressive_stop_name(ProgressiveStop stop);

struct ProgressiveFailure {
  std::vector<ProgressiveEvent> events;
  std::optional<double> last_ply_failure;  // the last event's load factor; none without one
  ProgressiveStop stop = ProgressiveStop::kNoFurtherFailure;
};

// The progressive analysis of one laminate, formed once (its intact stiffness and its
// materials' criterion constants) and run for any number of load cases and criteria; its
// storage is reused from run to run, so that repeated runs take no allocation once the
// results have grown to their size.
class ProgressiveAnalysis {
 public:
  // Throws AnalysisError as laminate_stiffness does, and kInvalidPly when a ply's material
  // has no strengths or the degradation factor is not in (0, 1).
  ProgressiveAnalysis(const Laminate& laminate, const ProgressiveOptions& options = {});

  // The analysis under `load` by kProgressiveCriteria[criterion], into `out` (overwritten,
  // its storage reused). Throws AnalysisError: kInvalidLoad as applied_resultants does,
  // kNotFinite for a load or a load factor that is not finite.
  void run(const LoadCase& load, std::size_t criterion, ProgressiveFailure& out);
  ProgressiveFailure run(const LoadCase& load, std::size_t criterion);
  // The same with the resultants `held` applied in full at every load factor, beside the
  // temperature and moisture differences (the held part of a failure envelope's ray):
  // sigma(lambda) = sigma_H + sigma_held + lambda sigma_M. Throws AnalysisError
  // (kInvalidLoad) when `held` is not zero and `load` prescribes a deformation.
  void run(const LoadCase& load, const Vector6d& held, std::size_t criterion,
           ProgressiveFailure& out);

  const LaminateStiffness& intact() const { return intact_; }

 private:
  struct PlyState {
    std::size_t material = 0;
    Lamina intact, lamina;
    Strengths strengths;
    CriterionParameters parameters;
    CriterionConstants constants;
    bool matrix_failed = false, fibre_failed = false;
    // This step's smallest load factor per part, and the modes.
    std::array<std::optional<double>, 2> factor;
    std::array<FailureMode, 2> mode{};
  };
  // Forms held_ and scaled_ (midplanes) for the current stiffness_.
  void form_parts(const LoadCase& load, const Vector6d& held);
  // Assembles stiffness_.abd from stiffness_.plies and inverts it; false when singular.
  bool assemble();

  double degradation_;
  LaminateStiffness intact_;
  std::vector<CriterionConstants> material_constants_;
  LaminateStiffness stiffness_;
  std::vector<PlyState> plies_;
  Vector6d held_{}, scaled_{};
};

// Indexed like kProgressiveCriteria.
using ProgressiveFailures = std::array<ProgressiveFailure, kProgressiveCriterionCount>;

// Every criterion's progressive failure under each of `load_cases`, as one ProgressiveAnalysis
// runs them one after another: the same results, and the first refusal in that order thrown
// (AnalysisError as ProgressiveAnalysis throws it, with the index of its load case). When
// plies x load cases x criteria reaches kParallelProgressiveWork, the runs are shared among
// the machine's cores, each thread with its own ProgressiveAnalysis.
inline constexpr std::size_t kParallelProgressiveWork = 500;
std::vector<ProgressiveFailures> progressive_failures(const Laminate& laminate,
                                                      std::span<const LoadCase> load_cases,
                                                      const ProgressiveOptions& options = {});

// ProgressiveAnalysis(laminate, options).run(load, criterion).
ProgressiveFailure progressive_failure(const Laminate& laminate, const LoadCase& load,
                                       std::size_t criterion,
                                       const ProgressiveOptions& options = {});

}  // namespace clt

#endif  // CLT_PROGRESSIVE_H_
