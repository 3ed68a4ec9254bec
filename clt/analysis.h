// The analysis of a laminate under its load cases, in one call:
//
//   clt::Laminate laminate = clt::laminate_from_code(material, "[0/±45/90]s");
//   clt::Analysis a = clt::analyse(laminate, {clt::LoadCase{"Nx", {100, 0, 0, 0, 0, 0}}});
//   a.cases[0].first_ply_failure[*clt::criterion_index("tsai_wu")].ratio
//
// The stiffness, compliance and engineering constants are formed once; then per load case
// the hygrothermal resultants, the midplane response and, at the bottom, middle and top of
// every ply, the strains and stresses in laminate and material axes with (when every ply's
// material has strengths) the strength ratio of every criterion of kCriteria and, per
// criterion, the first point to fail. Conventions are those of clt/lamination.h.
#ifndef CLT_ANALYSIS_H_
#define CLT_ANALYSIS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "clt/analysis_error.h"
#include "clt/failure_criteria.h"
#include "clt/lamination.h"
#include "clt/model.h"
#include "clt/properties.h"

namespace clt {

// The first point to fail under one criterion: the smallest ratio over every ply's three
// faces; among points within a relative 1e-9 of it, the lowest ply, then bottom before middle
// before top.
struct FirstPlyFailure {
  std::optional<double> ratio;  // none when no point has a ratio
  int ply = 0;                  // 1 = bottom; 0 with no ratio
  Face face = kBottom;
  FailureMode mode = FailureMode::kNone;
};

// One load case's response (its plies' faces carry their strength ratios) and its first
// points to fail.
struct CaseResult : LoadResponse {
  // The resultants applied: the case's own, with those that produce its prescribed
  // deformations (clt/mixed_load.h) on the prescribed axes.
  Vector6d resultants{};
  // Indexed like kCriteria; with_strengths only.
  std::array<FirstPlyFailure, kCriterionCount> first_ply_failure{};
};

struct Analysis {
  LaminateStiffness stiffness;  // thickness, [A B; B D], compliance, constants, ply matrices
  LaminateProperties properties;  // expansion coefficients, flexural Poisson ratios, flags
  bool with_strengths = false;  // every ply's material has strengths: ratios were computed
  // with_strengths only: the criteria's constants of each material that has strengths,
  // indexed like Laminate::materials (zeros for a material without).
  std::vector<CriterionConstants> criterion_constants;
  std::vector<CaseResult> cases;  // as the load cases given
  PropertiesWorkspace properties_workspace;  // storage the next analysis reuses
};

// The most memory that the results of one analysis may take: 2 GiB.
inline constexpr std::size_t kMaxResultBytes = std::size_t{1} << 31;

// The memory that analyse's results take for a laminate of `plies` plies and `materials`
// materials under `load_cases` load cases, in bytes:
//   load_cases (sizeof(CaseResult) + plies sizeof(PlyResponse))
//     + plies (sizeof(PlyStiffness) + 2 sizeof(PropertiesWorkspace::PlyKey))
//     + materials sizeof(CriterionConstants) + sizeof(Analysis),
// that is about 864 bytes per ply and load case (three faces of strains, stresses, seven
// strength ratios and Puck's fracture angle each). Saturates at SIZE_MAX instead of
// overflowing.
std::size_t result_bytes(std::size_t plies, std::size_t materials, std::size_t load_cases);

// Analyses `laminate` under each of `load_cases`, into `out`: its vectors are resized and
// their storage reused, so that an Analysis kept from one call to the next (with as many
// plies and load cases) takes no allocation. Throws AnalysisError, leaving `out` valid but
// unspecified: for the laminate (load_case() == kNoCase) kTooLarge, before anything is
// allocated, when result_bytes exceeds kMaxResultBytes, and kNoPlies, kInvalidPly,
// kSingularLaminate, kNotFinite; for a load case (load_case() its index) kNotFinite when a
// load, a response or a strength ratio is not finite, kInvalidLoad for a resultant given on
// a prescribed axis.
void analyse(const Laminate& laminate, std::span<const LoadCase> load_cases, Analysis& out);
// The same into a new Analysis.
Analysis analyse(const Laminate& laminate, std::span<const LoadCase> load_cases);

// The two parts of a load case whose stresses the load factors hold and scale
// (clt/failure_criteria.h): the midplane responses to its temperature and moisture
// differences alone (a prescribed deformation held at 0) and to its resultants and
// prescribed deformations alone. Without a temperature or moisture difference there is
// nothing to hold, and the scaled state is the whole response.
struct LoadParts {
  bool hygrothermal = false;  // delta_T or delta_C not 0; the midplanes are set only then
  Vector6d held_midplane{}, scaled_midplane{};
};
// The parts of `load` for the laminate of `stiffness`, whose response to `load` has the
// hygrothermal resultants `hygrothermal_resultants`. Throws AnalysisError as
// applied_resultants does (clt/mixed_load.h).
LoadParts load_parts(const LaminateStiffness& stiffness, const LoadCase& load,
                     const Vector6d& hygrothermal_resultants);
// Every criterion's load factor at `face` of the ply `ply`, the face's stresses in the
// response to `load`, into `out`: what analyse gives that face.
void face_load_factors(const LoadParts& parts, const PlyStiffness& ply, const LoadCase& load,
                       const FaceResponse& face, const CriterionConstants& c, StrengthRatios& out);

// Every face's load factors and Puck angle (face_load_factors and face_puck_fracture_angle of
// each) for the case whose response, midplane `midplane`, `plies` holds: `constants` per
// material of `laminate`, whose stiffness is `stiffness`. Without curvature, faces under
// bit-for-bit the same states take the results of the first of them.
void faces_load_factors(const Laminate& laminate, const LaminateStiffness& stiffness,
                        const LoadCase& load, const LoadParts& parts, const Vector6d& midplane,
                        std::span<const CriterionConstants> constants,
                        std::span<PlyResponse> plies);

// Puck's fracture-plane angle at `face` (as face_load_factors): the angle at the point of
// the path where its Puck ratio, face.ratios[kPuckCriterion], is reached, when that ratio's
// mode is C; none otherwise.
std::optional<double> face_puck_fracture_angle(const LoadParts& parts, const PlyStiffness& ply,
                                               const LoadCase& load, const FaceResponse& face,
                                               const CriterionConstants& c);

// The first point to fail under criterion `criterion` (an index into kCriteria) among the
// faces of `plies`, whose ratios are filled.
FirstPlyFailure first_ply_failure(std::span<const PlyResponse> plies, std::size_t criterion);

// Every criterion's first point to fail (first_ply_failure's rule) in one pass over the
// faces; false, with `out` unspecified, when a ratio is not finite.
bool first_ply_failures(std::span<const PlyResponse> plies,
                        std::array<FirstPlyFailure, kCriterionCount>& out);

}  // namespace clt

#endif  // CLT_ANALYSIS_H_
