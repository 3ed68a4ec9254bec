// The core's analysis with each face's strength ratios of its whole stress state, as the
// minimal analysis forms them (not the load factors that hold the hygrothermal stresses):
// what the minimal analysis is compared with.
#ifndef BENCH_WHOLE_STATE_RATIOS_H_
#define BENCH_WHOLE_STATE_RATIOS_H_

#include <cstddef>

#include "clt/analysis.h"
#include "clt/failure_criteria.h"
#include "clt/model.h"

namespace bench {

// `a` (an analysis of `laminate` with strengths) with the core's criteria on the core's
// stresses at every face, and the first points to fail of those.
inline clt::Analysis whole_state(clt::Analysis a, const clt::Laminate& laminate) {
  for (clt::CaseResult& c : a.cases) {
    for (std::size_t k = 0; k < c.plies.size(); ++k) {
      const clt::CriterionConstants& cc = a.criterion_constants[laminate.plies[k].material];
      for (clt::FaceResponse& face : c.plies[k].faces) {
        clt::strength_ratios(face.stress_12, cc, face.ratios);
      }
    }
    for (std::size_t j = 0; j < clt::kCriterionCount; ++j) {
      c.first_ply_failure[j] = clt::first_ply_failure(c.plies, j);
    }
  }
  return a;
}

}  // namespace bench

#endif  // BENCH_WHOLE_STATE_RATIOS_H_
