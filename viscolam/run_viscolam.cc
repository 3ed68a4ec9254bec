#include "viscolam/run_viscolam.h"

#include <array>
#include <cstdio>
#include <string>

#include "plate/analysis_checks.h"
#include "plate/assembly.h"
#include "plate/fortran_format.h"
#include "plate/ply.h"
#include "plate/response.h"
#include "viscolam/creep.h"
#include "viscolam/viscolam_plies.h"

namespace viscolam {

using plate::Console;
using plate::InputError;
using plate::Laminate;
using plate::Matrix6;
using plate::Vector3;
using plate::Vector6;

namespace {

constinit const plate::Format kHistoryRow("(7E12.4)");

std::string shown(Real value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Ends the run for a ply routine that could not invert a ply's compliance; `which`
// names the matrix ("S-bar", "S").
void require_inverted(int status, const Laminate& laminate, int k, const char* which) {
  if (status == kInverted) return;
  const std::string matrix =
      std::string("the compliance ") + which + " of " + plate::describe_ply(laminate, k);
  switch (status) {
    case kComplianceOutOfRange:
      throw InputError(matrix +
                       " leaves the single-precision range (about 3.4E+38); check the "
                       "magnitudes and units of its moduli");
    case kInverseOutOfRange:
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
  ply_stiffness_bar(status, laminate, k, work, q_bar, pause);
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
  if (tau > 0 && TimeGrid(tau).t() == 0) {
    throw InputError("relaxation time " + shown(tau) +
                     " is too small: tau/100 rounds to 0 in single precision and the time "
                     "grid would never advance");
  }
  return tau;
}

}  // namespace

int run_viscolam(Console& console, CommandInterpreter& interpreter) {
  const SingularPause pause{console, interpreter};
  console.write("Viscoelastic laminate code, rev 9/11/99");
  console.write_empty();

  Laminate laminate;
  CreepFractions creep{};
  plate::capitalised_material_dialogue(console, laminate, kViscolamCapacity.sets, "Material set ",
                                       [&](int set) {
                                         console.write("Enter creep fraction: ");
                                         creep[set - 1] = console.read_real();
                                       });
  plate::layup_dialogue(console, laminate, kViscolamCapacity.plies,
                        "Define layup sequence, starting at bottom...",
                        /*stop_at_capacity=*/true);

  // Each kind of ply is formed once: a ply routine gives the same matrices at every visit
  // (one that fails ends the run at the first), so the later plies of a kind and the
  // second visit for the stresses take the first ply's Q-bar and T(theta).
  const std::array<int, plate::kMaxPlies> first_of_kind = plate::first_plies_of_kind(laminate);
  std::array<Matrix3, plate::kMaxPlies> q_bars, transforms;
  PlyWork work;
  Matrix6 stiffness{};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto first = static_cast<std::size_t>(first_of_kind[i] - 1);
    if (first == i) {
      q_bars[i] = ply_stiffness_bar_checked(laminate, k, work, pause);
      transforms[i] = work.t;
    }
    plate::assemble_ply_unrounded_coupling(
        q_bars[first], plate::ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k)),
        stiffness.data(), 6);
  }
  plate::require_finite(stiffness, "the laminate stiffness matrix");
  plate::write_matrix_report(console, plate::kStiffnessHeading, plate::kMatrixRowWithE,
                             stiffness.data(), 6, true);

  Matrix6 compliance{};
  int status = 0;
  invert_matrix(status, stiffness.data(), 6, 6, compliance.data(), pause);
  if (status != kInverted) plate::refuse_singular_laminate(laminate);
  plate::require_finite(compliance, "the laminate compliance matrix");
  plate::write_matrix_report(console, plate::kComplianceHeading, plate::kMatrixRowWithE,
                             compliance.data(), 6, true);

  const Vector6 strains = plate::report_compliance_response(console, compliance);
  const Vector3 eps0{strains[0], strains[1], strains[2]};
  const Vector3 kappa{strains[3], strains[4], strains[5]};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto first = static_cast<std::size_t>(first_of_kind[static_cast<std::size_t>(k - 1)] - 1);
    const Vector3 stresses =
        plate::ply_stresses(q_bars[first], transforms[first], eps0, kappa, laminate.z_mid(k));
    if (!plate::all_finite(stresses)) {
      plate::require_finite(stresses, "the stresses of " + plate::describe_ply(laminate, k));
    }
    plate::write_ply_stresses(console, k, stresses);
  }

  const Real tau = read_relaxation_time(console);
  const CreepModel model{laminate, creep, compliance, strains, tau};
  CreepState state;
  for (TimeGrid grid(tau); grid.runs(); grid.advance()) {
    int failed_ply = 0;
    creep_step(status, failed_ply, model, grid.step_length(), state, work, pause);
    require_inverted(status, laminate, failed_ply, "S");
    if (!plate::all_finite(state.x)) {
      plate::require_finite(state.x, "the creep deformation at time " + shown(grid.t()));
    }
    console.write(kHistoryRow, {grid.t(), state.x[0], state.x[1], state.x[2], state.x[3],
                                state.x[4], state.x[5]});
  }
  console.close();
  return 0;
}

}  // namespace viscolam
