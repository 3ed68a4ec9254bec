// A yardstick for the core's double-precision analysis (clt::analyse): the least work that
// analyses an 8-ply laminate under one load case, written by hand with fixed-size arrays (no
// allocation, no optional values, no checks beyond the one a solve needs), for benchmarks
// to measure the project's analysis against. Two amounts of work:
//  - Outputs::kFirstPlyFailure, the least that gives the first-ply failure: [A B; B D] and
//    the thermal resultants, a Cholesky solve (no inverse), the material-axis stresses at
//    the bottom, middle and top of every ply and, with the criteria, their six strength
//    ratios and each criterion's first ply; no moisture, compliance, engineering constants,
//    strains, laminate-axis stresses or failure modes;
//  - Outputs::kEverything, every output of clt::analyse: also the compliance (the inverse
//    through the Cholesky factor) and the midplane response from it, the engineering
//    constants, the hygrothermal resultants with moisture, every face's height, strains in
//    laminate and material axes and stresses in both, and the mode of every ratio and of
//    each first ply.
//
// It follows the conventions and formulas of clt/lamination.h and clt/failure_criteria.h:
// ply 1 at the bottom, z from the midplane with z_0 = -h/2, angles counter-clockwise in
// degrees (whole quarter turns exact), engineering shear strains, stresses from the
// mechanical strain (the total minus alpha dT + beta dC), the six criteria as strength ratios
// (through reciprocals of the strengths, not the core's quotients: equal within rounding,
// not bit for bit) and the first ply to fail as the lowest point within a relative 1e-9 of
// the smallest ratio.
#ifndef BENCH_MINIMAL_ANALYSIS_H_
#define BENCH_MINIMAL_ANALYSIS_H_

namespace minimal {

constexpr int kPlies = 8;
constexpr int kFaces = 3;     // bottom, middle, top
constexpr int kCriteria = 6;  // max stress, max strain, Tsai-Hill, Tsai-Wu, Hashin fibre,
                              // Hashin matrix (the order of clt::Criterion)

// One ply: its material (moduli, expansion, the five strengths), angle and thickness.
struct Ply {
  double e1, e2, nu12, g12;
  double alpha1, alpha2;
  double xt, xc, yt, yc, s;
  double angle;  // degrees
  double thickness;
  double beta1 = 0, beta2 = 0;  // moisture expansion (Outputs::kEverything only)
};

struct Load {
  double resultants[6];  // Nx, Ny, Nxy, Mx, My, Mxy
  double delta_t;
  double delta_c = 0;  // Outputs::kEverything only
};

enum class Outputs { kFirstPlyFailure, kEverything };

// Failure modes as clt::FailureMode numbers them.
constexpr unsigned char kNoMode = 0, kFibre = 1, kMatrix = 2, kShear = 4;

// A criterion's first point to fail: the ratio is +infinity and the ply 0 when no point
// reaches the criterion.
struct FirstPly {
  double ratio;
  int ply;   // 1 = bottom
  int face;  // 0 bottom, 1 middle, 2 top
  unsigned char mode;  // Outputs::kEverything only
};

// Row-major 6 x 6 and 3-vectors as in clt/lamination.h. Outputs::kFirstPlyFailure fills
// midplane, stress_12, ratio and first (ratio, ply, face).
struct Result {
  double thickness;
  double abd[6][6];         // [A B; B D]
  double compliance[6][6];  // its inverse
  double constants[7];      // Ex, Ey, Gxy, nu_xy, nu_yx, Efx, Efy
  double hygrothermal[6];   // N_H, M_H
  double midplane[6];       // eps0 (engineering shear) and kappa
  double z[kPlies][kFaces];
  double strain_xy[kPlies][kFaces][3];
  double strain_12[kPlies][kFaces][3];
  double stress_xy[kPlies][kFaces][3];
  double stress_12[kPlies][kFaces][3];      // sigma_1, sigma_2, tau_12
  double ratio[kPlies][kFaces][kCriteria];  // +infinity where a criterion has no ratio
  unsigned char mode[kPlies][kFaces][kCriteria];
  FirstPly first[kCriteria];
};

// Analyses `plies` (bottom first) under `load`, forming `outputs`; without `criteria`, no
// ratio, mode or first ply (those are left as they were). Returns false, leaving `out`
// unspecified, when [A B; B D] is not positive definite.
bool analyse(const Ply (&plies)[kPlies], const Load& load, bool criteria, Result& out,
             Outputs outputs = Outputs::kFirstPlyFailure);

}  // namespace minimal

#endif  // BENCH_MINIMAL_ANALYSIS_H_
