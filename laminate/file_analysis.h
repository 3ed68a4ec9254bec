// The analysis of a laminate file: the stiffness once, then each load case's response,
// strength ratios at every ply face and first-ply failure per criterion.
#ifndef LAMINATE_FILE_ANALYSIS_H_
#define LAMINATE_FILE_ANALYSIS_H_

#include <array>
#include <vector>

#include "clt/double_analysis.h"
#include "clt/failure_criteria.h"
#include "laminate/laminate_input.h"

namespace laminate {

struct CaseResult {
  clt::LoadResponse response;
  // Without strengths both are empty; otherwise ratios[3 (k - 1) + face] for ply k.
  std::vector<clt::StrengthRatios> ratios;
  std::vector<clt::FirstPlyFailure> first_ply_failure;  // indexed by clt::Criterion
};

struct FileAnalysis {
  std::vector<clt::Layer> layers;  // bottom first
  clt::LaminateStiffness stiffness;
  bool with_strengths = false;
  std::vector<CaseResult> cases;  // as input.load_cases
};

// Throws FileError (at the [laminate] table or the load case) when the laminate cannot be
// analysed or a result, strength ratios included, is not finite.
FileAnalysis analyse_input(const LaminateInput& input);

}  // namespace laminate

#endif  // LAMINATE_FILE_ANALYSIS_H_
