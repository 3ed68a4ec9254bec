// Many laminates of the same number of plies analysed in one call, spread over threads:
// the arrays of the Python module's analyse_batch, analysed by the core's steps
// (clt::laminate_stiffness, clt::laminate_response, clt::strength_ratios,
// clt::first_ply_failure) exactly as clt::analyse takes them, so that every number is the
// one clt::analyse gives for the same laminate and load case.
//
// No Python here: the binding hands in raw, C-contiguous arrays that it owns and keeps alive
// while the threads run (with the interpreter lock released).
#ifndef PYTHON_SRC_BATCH_H_
#define PYTHON_SRC_BATCH_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "clt/analysis.h"

namespace clt_python {

// N laminates of n plies under L load cases each. Arrays are row-major (C order). An array
// marked shared holds one row, the same for every laminate: (1, n) or (1, L, ...).
struct BatchInput {
  std::span<const clt::Material> materials;
  std::size_t count = 0;                   // N
  std::size_t plies = 0;                   // n
  std::size_t cases = 0;                   // L
  const std::int64_t* material = nullptr;  // (N, n) indices into materials
  const double* angle = nullptr;           // (N, n) degrees
  const double* thickness = nullptr;       // (N, n)
  const double* resultants = nullptr;      // (N, L, 6) Nx, Ny, Nxy, Mx, My, Mxy
  const double* delta_t = nullptr;         // (N, L)
  const double* delta_c = nullptr;         // (N, L)
  bool shared_material = false;
  bool shared_thickness = false;
  bool shared_resultants = false;
  bool shared_delta_t = false;
  bool shared_delta_c = false;
};

// Where the results go; a null pointer leaves that result out. With C = kCriterionCount:
struct BatchOutput {
  double* thickness = nullptr;     // (N)
  double* abd = nullptr;           // (N, 6, 6)
  double* compliance = nullptr;    // (N, 6, 6)
  double* constants = nullptr;     // (N, 7) Ex, Ey, Gxy, nu_xy, nu_yx, Efx, Efy
  double* hygrothermal = nullptr;  // (N, L, 6)
  double* midplane = nullptr;      // (N, L, 6) strains (engineering shear) and curvatures
  double* z = nullptr;             // (N, n, 3) bottom, middle, top of each ply
  // (N, L, n, 3, 3): ply, face (bottom, middle, top), component
  double* strain_xy = nullptr;
  double* strain_12 = nullptr;
  double* stress_xy = nullptr;
  double* stress_12 = nullptr;
  // With the criteria (every material has strengths):
  double* ratios = nullptr;            // (N, L, n, 3, C), NaN where never reached
  double* first_ratio = nullptr;       // (N, L, C), NaN where no point has a ratio
  std::int32_t* first_ply = nullptr;   // (N, L, C), 1 = bottom ply; 0 with no ratio
  std::int8_t* first_face = nullptr;   // (N, L, C), clt::Face; -1 with no ratio
  std::uint8_t* first_mode = nullptr;  // (N, L, C), clt::FailureMode
};

// The laminate that could not be analysed, the lowest index of all that fail.
struct BatchFailure {
  std::size_t laminate = 0;
  std::size_t load_case = clt::AnalysisError::kNoCase;
  clt::AnalysisError::Kind kind = clt::AnalysisError::Kind::kInvalidPly;
  std::string what;  // the core's message
};

// Analyses the N laminates on `threads` threads (at least 1, at most one per block of 64
// laminates); with `criteria` (every material must have strengths) also the strength ratios
// and the first ply to fail. Results of laminates below the failing one are written; the
// rest are unspecified.
std::optional<BatchFailure> analyse_batch(const BatchInput& in, const BatchOutput& out,
                                          bool criteria, unsigned threads);

}  // namespace clt_python

#endif  // PYTHON_SRC_BATCH_H_
