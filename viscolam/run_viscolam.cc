#include "viscolam/run_viscolam.h"

#include <array>
#include <cstdio>
#include <string>

#include "clt/analysis_checks.h"
#include "clt/assembly.h"
#include "clt/creep.h"
#include "clt/invert.h"
#include "clt/ply.h"
#include "clt/ply_stresses.h"
#include "clt/viscolam_plies.h"
#include "console/fortran_format.h"
#include "dialogue/laminate_dialogue.h"
#include "dialogue/response.h"

namespace viscolam {

using clt::CreepFractions;
using clt::CreepModel;
using clt::CreepState;
using clt::InputError;
using clt::kInverted;
using clt::kZeroRow;
using clt::Laminate;
using clt::Matrix3;
using clt::Matrix6;
using clt::PlyWork;
using clt::Real;
using clt::TimeGrid;
using clt::Vector3;
using clt::Vector6;
using console::Console;
using dialogue::SingularPause;

namespace {

constinit const console::Format kHistoryRow("(7E12.4)");

std::string shown(Real value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// A zero row met by the inversion: the "Singular matrix." pause is held at once, as the
// inversion meets it.
void pause_for_zero_row(int status, const SingularPause& pause) {
  if (status == kZeroRow) dialogue::singular_matrix_pause(pause);
}

// Ends the run for a ply routine that could not invert a ply's compliance; `which`
// names the matrix ("S-bar", "S").
void require_inverted(int status, const Laminate& laminate, int k, const char* which) {
  if (status == kInverted) return;
  const std::string matrix =
      std::string("the compliance ") + which + " of " + clt::describe_ply(laminate, k);
  switch (status) {
    case clt::kComplianceOutOfRange:
      throw InputError(matrix +
                       " leaves the single-precision range (about 3.4E+38); check the "
                       "magnitudes and units of its moduli");
    case clt::kInverseOutOfRange:
      throw InputError(matrix +
                       " is singular: its inverse leaves the single-precision range (check "
                       "its Poisson ratio against E1 and E2)");
    default:
      throw InputError(matrix + " has a zero row and cannot be inverted");
  }
}

Matrix3 ply_stiffness_bar_checked(const Laminate& laminate, int k, PlyWork& work,
                                  const SingularPause& pause) {
  int status = 0;
  Matrix3 q_bar;
  clt::ply_stiffness_bar(status, laminate, k, work, q_bar);
  pause_for_zero_row(status, pause);
  require_inverted(status, laminate, k, "S-bar");
  return q_bar;
}

Real read_relaxation_time(Console& console) {
  console.write("Enter relaxation time");
  const Real tau = console.read_real();
  if (tau == 0) {
    throw InputError(
        "a relaxation time of 0 cannot be analysed (each step's factor "
        "exp(-dt/tau) is undefined); a negative one gives no history");
  }
  if (!clt::history_end_in_range(tau)) {
    throw InputError("relaxation time " + shown(tau) +
                     " is too large: the history ends at 100 tau, which would leave the "
                     "single-precision range (about 3.4E+38); at most about 3.4E+36 is analysed");
  }
  if (tau > 0 && TimeGrid(tau).t() == 0) {
    throw InputError("relaxation time " + shown(tau) +
                     " is too small: tau/100 rounds to 0 in single precision and the time "
                     "grid would never advance");
  }
  return tau;
}

}  // namespace

int run_viscolam(Console& console, dialogue::CommandInterpreter& interpreter) {
  const SingularPause pause{console, interpreter};
  console.write("Viscoelastic laminate code, rev 9/11/99");
  console.write_empty();

  Laminate laminate;
  CreepFractions creep{};
  dialogue::capitalised_material_dialogue(console, laminate, kViscolamCapacity.sets,
                                          "Material set ", [&](int set) {
                                            console.write("Enter creep fraction: ");
                                            creep[set - 1] = console.read_real();
                                          });
  dialogue::layup_dialogue(console, laminate, kViscolamCapacity.plies,
                           "Define layup sequence, starting at bottom...",
                           /*stop_at_capacity=*/true);

  // Each kind of ply is formed once: a ply routine gives the same matrices at every visit
  // (one that fails ends the run at the first), so the later plies of a kind and the
  // second visit for the stresses take the first ply's Q-bar and T(theta).
  const std::array<int, clt::kMaxPlies> first_of_kind = clt::first_plies_of_kind(laminate);
  std::array<Matrix3, clt::kMaxPlies> q_bars, transforms;
  PlyWork work;
  Matrix6 stiffness{};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto first = static_cast<std::size_t>(first_of_kind[i] - 1);
    if (first == i) {
      q_bars[i] = ply_stiffness_bar_checked(laminate, k, work, pause);
      transforms[i] = work.t;
    }
    clt::assemble_ply_unrounded_coupling(
        q_bars[first], clt::ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k)),
        stiffness.data(), 6);
  }
  clt::require_finite(stiffness, "the laminate stiffness matrix");
  dialogue::write_matrix_report(console, dialogue::kStiffnessHeading, dialogue::kMatrixRowWithE,
                                stiffness.data(), 6, true);

  Matrix6 compliance{};
  int status = 0;
  clt::invert_matrix(status, stiffness.data(), 6, 6, compliance.data());
  pause_for_zero_row(status, pause);
  if (status != kInverted) clt::refuse_singular_laminate(laminate);
  clt::require_finite(compliance, "the laminate compliance matrix");
  dialogue::write_matrix_report(console, dialogue::kComplianceHeading, dialogue::kMatrixRowWithE,
                                compliance.data(), 6, true);

  const Vector6 strains = dialogue::report_compliance_response(console, compliance);
  const Vector3 eps0{strains[0], strains[1], strains[2]};
  const Vector3 kappa{strains[3], strains[4], strains[5]};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto first = static_cast<std::size_t>(first_of_kind[static_cast<std::size_t>(k - 1)] - 1);
    const Vector3 stresses =
        clt::ply_stresses(q_bars[first], transforms[first], eps0, kappa, laminate.z_mid(k));
    if (!clt::all_finite(stresses)) {
      clt::require_finite(stresses, "the stresses of " + clt::describe_ply(laminate, k));
    }
    dialogue::write_ply_stresses(console, k, stresses);
  }

  const Real tau = read_relaxation_time(console);
  const CreepModel model{laminate, creep, compliance, strains, tau};
  CreepState state;
  for (TimeGrid grid(tau); grid.runs(); grid.advance()) {
    int failed_ply = 0;
    clt::creep_step(status, failed_ply, model, grid.step_length(), state, work);
    pause_for_zero_row(status, pause);
    require_inverted(status, laminate, failed_ply, "S");
    if (!clt::all_finite(state.x)) {
      clt::require_finite(state.x, "the creep deformation at time " + shown(grid.t()));
    }
    console.write(kHistoryRow, {grid.t(), state.x[0], state.x[1], state.x[2], state.x[3],
                                state.x[4], state.x[5]});
  }
  console.close();
  return 0;
}

}  // namespace viscolam
