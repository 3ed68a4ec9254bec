// A yardstick for the core's double-precision analysis (clt::analyse): the least work that
// analyses an 8-ply laminate under one load case, written by hand with fixed-size arrays (no
// allocation, no optional values, no checks beyond the one a solve needs), for benchmarks
// to measure the project's analysis against. Two amounts of work:
//  - Outputs::kFirstPlyFailure, the least that gives the first-ply failure: [A B; B D] and
//    the thermal resultants, one Cholesky factorisation and from it the midplane responses
//    to the thermal resultants alone (the held part) and to the resultants alone (the
//    scaled part), no inverse; the two parts' material-axis stresses at the bottom, middle
//    and top of every ply and, with the criteria, their seven load factors and each
//    criterion's first ply; no moisture, compliance, engineering constants, strains, whole
//    stresses or failure modes;
//  - Outputs::kEverything, every output of clt::analyse: also the compliance (the inverse
//    through the Cholesky factor) and the midplane responses from it, the engineering
//    constants, the hygrothermal resultants with moisture, every face's height, strains in
//    laminate and material axes and stresses in both, the mode of every load factor and of
//    each first ply, and Puck's fracture-plane angle where Puck's mode is C.
//
// It follows the conventions and formulas of clt/lamination.h and clt/failure_criteria.h:
// ply 1 at the bottom, z from the midplane with z_0 = -h/2, angles counter-clockwise in
// degrees (whole quarter turns exact), engineering shear strains, stresses from the
// mechanical strain (the total minus alpha dT + beta dC). The criteria are the seven of
// clt::kCriteria as load factors: along sigma(lambda) = sigma_H + lambda sigma_M (sigma_H the
// stress of the temperature and moisture differences alone, sigma_M that of the resultants
// alone), the smallest lambda >= 0 at which the criterion is reached, the tensile or
// compressive branches (and Puck's modes A, B, C) following the signs along the path: 0 when
// sigma_H alone reaches it, +infinity when no lambda does. Each face's path is cut once
// where sigma_1, sigma_2 and Puck's s2 +- (R⊥⊥A/t21c) t12 change sign; on each piece every
// criterion is a polynomial of degree 1 or 2 in lambda, solved in closed form. A component
// smaller in magnitude than 1e-12 of its state's largest is taken as 0; without a held state
// (dT = dC = 0, or a face where sigma_H is then 0) each load factor is the whole-state ratio
// of sigma_M. Tsai-Wu with f12_star = -1/2, Puck with p⊥∥+ = 0.30 and p⊥∥- = 0.25
// (the core's defaults). Equal to the core's within rounding, not bit for bit. The first
// ply per criterion is the lowest point within a relative 1e-9 of the smallest load factor.
#ifndef BENCH_MINIMAL_ANALYSIS_H_
#define BENCH_MINIMAL_ANALYSIS_H_

namespace minimal {

constexpr int kPlies = 8;
constexpr int kFaces = 3;     // bottom, middle, top
constexpr int kCriteria = 7;  // max stress, max strain, Tsai-Hill, Tsai-Wu, Hashin fibre,
                              // Hashin matrix, Puck (the order of clt::kCriteria)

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
constexpr unsigned char kNoMode = 0, kFibre = 1, kMatrix = 2, kShear = 4, kModeA = 8, kModeB = 16,
                        kModeC = 32;

// A criterion's first point to fail: the load factor is +infinity and the ply 0 when no point
// reaches the criterion.
struct FirstPly {
  double load_factor;
  int ply;             // 1 = bottom
  int face;            // 0 bottom, 1 middle, 2 top
  unsigned char mode;  // Outputs::kEverything only
};

// Row-major 6 x 6 and 3-vectors as in clt/lamination.h. Outputs::kFirstPlyFailure fills
// held_12, scaled_12, load_factor and first (load_factor, ply, face) alone.
struct Result {
  double thickness;
  double abd[6][6];         // [A B; B D]
  double compliance[6][6];  // its inverse
  double constants[7];      // Ex, Ey, Gxy, nu_xy, nu_yx, Efx, Efy
  double hygrothermal[6];   // N_H, M_H
  double midplane[6];       // eps0 (engineering shear) and kappa under the whole load
  double z[kPlies][kFaces];
  double strain_xy[kPlies][kFaces][3];
  double strain_12[kPlies][kFaces][3];
  double stress_xy[kPlies][kFaces][3];
  double stress_12[kPlies][kFaces][3];  // sigma_1, sigma_2, tau_12 under the whole load
  // The two parts of stress_12 that the load factors hold and scale: the stress of the
  // temperature (and moisture) difference alone, all 0 without one, and of the resultants.
  double held_12[kPlies][kFaces][3];
  double scaled_12[kPlies][kFaces][3];
  double load_factor[kPlies][kFaces][kCriteria];  // +infinity where a criterion is not reached
  unsigned char mode[kPlies][kFaces][kCriteria];
  double puck_angle[kPlies][kFaces];  // degrees where Puck's mode is C, 0 elsewhere
  FirstPly first[kCriteria];
};

// Analyses `plies` (bottom first) under `load`, forming `outputs`; without `criteria`, no
// load factor, mode, angle or first ply (those are left as they were). Returns false,
// leaving `out` unspecified, when [A B; B D] is not positive definite.
bool analyse(const Ply (&plies)[kPlies], const Load& load, bool criteria, Result& out,
             Outputs outputs = Outputs::kFirstPlyFailure);

}  // namespace minimal

#endif  // BENCH_MINIMAL_ANALYSIS_H_
