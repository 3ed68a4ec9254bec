// One whole run of the laminate analysis with library inverses, from the first prompt to
// the closing prompt; and its ply stiffness routine, which rebuilds a ply's matrices on
// demand.
#ifndef LAMCALC_RUN_LAMCALC_H_
#define LAMCALC_RUN_LAMCALC_H_

#include <string>

#include "clt/laminate.h"
#include "clt/linrg.h"
#include "clt/real.h"
#include "console/console.h"

namespace lamcalc {

using clt::LinrgResult;

constexpr clt::Capacity kLamcalcCapacity{10, 20};

// The exit status of a run that the library's FATAL or TERMINAL report ended.
constexpr int kLibraryStopStatus = 2;

// The shared work matrices of the ply routines; they hold the ply most recently handled.
struct PlyWork {
  clt::Matrix3 s, t, t_inverse, s_bar;
};

// Q-bar of ply k (1-based) of `laminate` into q_bar, rebuilt from its material set and
// angle: T(theta), T(-theta) and S into `work`, then
// S-bar = R (T(-theta) (R^-1 (S T(theta)))), innermost product first, into work.s_bar, and
// Q-bar = S-bar^-1 by linrg (order 3). work.t then holds T(theta) of ply k. Returns the
// inversion's result; q_bar is the inverse only for kInverted and kIllConditioned.
LinrgResult ply_stiffness_bar(const clt::Laminate& laminate, int k, PlyWork& work,
                              clt::Matrix3& q_bar);

// How a run ended.
struct RunOutcome {
  int exit_status = 0;  // 0, or kLibraryStopStatus after a FATAL or TERMINAL report
  std::string message;  // for standard error when the library ended the run
};

// Material and layup dialogues (stopping by themselves at 10 sets and 20 plies), the
// stiffness report, the compliance report, the load dialogue, the strain report, the ply
// stresses and the closing prompt, with the library's reports where its inversions call
// for them. A FATAL or TERMINAL report ends the run with "Stop - Program terminated.".
// Throws InputError for unreadable or refused input, with the report so far written.
RunOutcome run_lamcalc(console::Console& console);

}  // namespace lamcalc

#endif  // LAMCALC_RUN_LAMCALC_H_
