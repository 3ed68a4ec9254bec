// A yardstick for the laminate program's double-precision analysis: the least work that
// gives an 8-ply laminate's first-ply failure under one load case, written by hand with
// fixed-size arrays (no allocation, no optional values, no checks beyond the one a solve
// needs), for benchmarks to measure the project's analysis against.
//
// It follows the conventions and formulas of clt/double_analysis.h and
// clt/failure_criteria.h: ply 1 at the bottom, z from the midplane with z_0 = -h/2,
// angles counter-clockwise in degrees (whole quarter turns exact), engineering shear
// strains, stresses from the mechanical strain (the total minus alpha dT), the six
// criteria as strength ratios and the first ply to fail as the lowest point within a
// relative 1e-9 of the smallest ratio. What it leaves out: moisture, engineering constants,
// the compliance matrix, and the strains and laminate-axis stresses of the faces (only the
// material-axis stresses that the criteria need are formed).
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
};

struct Load {
  double resultants[6];  // Nx, Ny, Nxy, Mx, My, Mxy
  double delta_t;
};

// A criterion's first point to fail: the ratio is +infinity and the ply 0 when no point
// reaches the criterion.
struct FirstPly {
  double ratio;
  int ply;   // 1 = bottom
  int face;  // 0 bottom, 1 middle, 2 top
};

struct Result {
  double midplane[6];                       // eps0 (engineering shear) and kappa
  double stress_12[kPlies][kFaces][3];      // sigma_1, sigma_2, tau_12
  double ratio[kPlies][kFaces][kCriteria];  // +infinity where a criterion has no ratio
  FirstPly first[kCriteria];
};

// Analyses `plies` (bottom first) under `load`: the stiffness [A B; B D], its Cholesky
// factor, the midplane strains and curvatures, and the material-axis stresses at the three
// faces of every ply; with `criteria`, also every point's six strength ratios and each
// criterion's first ply (otherwise `ratio` and `first` are left as they were). Returns
// false, leaving `out` unspecified, when [A B; B D] is not positive definite.
bool analyse(const Ply (&plies)[kPlies], const Load& load, bool criteria, Result& out);

}  // namespace minimal

#endif  // BENCH_MINIMAL_ANALYSIS_H_
