/*
 * Runs one session from banner to last history row. The dialogues fill a laminate and its creep
 * fractions, the elastic analysis inverts plies and laminate through LuProgram, and its compliance
 * and strains then feed the creep model. Inversions report integer statuses, which are handled in
 * a fixed order: first the pause for a zero row, then an InputError that ends the run. The
 * relaxation time is asked for only after the elastic report, so refusing it leaves that report
 * written.
 */
#include "viscolam/run_viscolam.h"

#include <string>

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/creep.h"
#include "clt_legacy/invert.h"
#include "clt_legacy/rebuilt_plies.h"
#include "console/fortran_format.h"
#include "dialogue/ask.h"
#include "dialogue/profile.h"
#include "dialogue/rebuilt_analysis.h"
#include "viscolam/profile.h"

namespace viscolam {

using clt_legacy::CreepFractions;
using clt_legacy::CreepModel;
using clt_legacy::CreepState;
using clt_legacy::InputError;
using clt_legacy::kInverted;
using clt_legacy::kZeroRow;
using clt_legacy::Laminate;
using clt_legacy::Matrix3;
using clt_legacy::Matrix6;
using clt_legacy::Real;
using clt_legacy::shown;
using clt_legacy::TimeGrid;
using console::Console;
using dialogue::SingularPause;

namespace {

// Seven fields of 12 columns make an 84-column row: the time, then the six components of state.x.
constinit const console::Format kHistoryRow("(7E12.4)");

// A zero row met by the inversion: the "Singular matrix." pause is held at once, as the
// inversion meets it.
void pause_for_zero_row(int status, const SingularPause& pause) {
  // Range failures do not pause; they go straight to the refusal.
  if (status == kZeroRow) dialogue::singular_matrix_pause(pause);
}

// Ends the run for a ply routine that could not invert a ply's compliance; `which`
// names the matrix ("S-bar", "S").
void require_inverted(int status, const Laminate& laminate, int k, const char* which) {
  // Returning first means the ply description is built only for a failure.
  if (status == kInverted) return;
  const std::string matrix =
      std::string("the compliance ") + which + " of " + clt_legacy::describe_ply(laminate, k);
  switch (status) {
    case clt_legacy::kComplianceOutOfRange:
      throw InputError(matrix +
                       " leaves the single-precision range (about 3.4E+38); check the "
                       "magnitudes and units of its moduli");
    case clt_legacy::kInverseOutOfRange:
      throw InputError(matrix +
                       " is singular: its inverse leaves the single-precision range (check "
                       "its Poisson ratio against E1 and E2)");
    // Takes in kZeroRow, whose pause the callers have held before coming here.
    default:
      throw InputError(matrix + " has a zero row and cannot be inverted");
  }
}

// The viscoelastic program's side of the elastic analysis: the pause for a zero row met
// by an inversion, held at once, and the refusal of a matrix that cannot be inverted.
class LuProgram {
 public:
  LuProgram(const SingularPause& pause, const Laminate& laminate)
      : pause_(pause), laminate_(laminate) {}

  // The pause must come first, because require_inverted throws and nothing after it would run.
  // True is therefore returned only for an inverted ply.
  bool ply_inverted(int k, const clt_legacy::RebuiltPly<int>& ply) const {
    pause_for_zero_row(ply.status, pause_);
    require_inverted(ply.status, laminate_, k, "S-bar");
    return true;
  }
  bool invert_stiffness(const Matrix6& stiffness, Matrix6& compliance) const {
    int status = 0;
    clt_legacy::invert_matrix(status, stiffness.data(), 6, 6, compliance.data());
    pause_for_zero_row(status, pause_);
    if (status != kInverted) clt_legacy::refuse_singular_laminate(laminate_);
    return true;
  }
  bool ply_revisited(int, int) const { return true; }  // every ply was inverted

 private:
  // Both are references, so the pause and the laminate must outlive this object; run_viscolam
  // declares them before it.
  const SingularPause& pause_;
  const Laminate& laminate_;
};

// LuProgram reads integer LU statuses, so choosing another inverse in the profile must fail here.
static_assert(dialogue::rebuilds_plies(kProfile) && kProfile.inverse == dialogue::Inverse::kLu);

void check_relaxation_time(Real tau) {
  if (tau == 0) {
    throw InputError(
        "a relaxation time of 0 cannot be analysed (each step's factor "
        "exp(-dt/tau) is undefined); a negative one gives no history");
  }
  // For example, 1E+37 would end the history at 1E+39, beyond the range, and is refused.
  if (!clt_legacy::history_end_in_range(tau)) {
    throw InputError("relaxation time " + shown(tau) +
                     " is too large: the history ends at 100 tau, which would leave the "
                     "single-precision range (about 3.4E+38); at most about 3.4E+36 is analysed");
  }
  // For example, 1E-44 divided by 100 is 1E-46, which rounds to 0 in single precision. Negative
  // values skip this test and are accepted.
  if (tau > 0 && TimeGrid(tau).t() == 0) {
    throw InputError("relaxation time " + shown(tau) +
                     " is too small: tau/100 rounds to 0 in single precision and the time "
                     "grid would never advance");
  }
}

Real read_relaxation_time(Console& console) {
  return dialogue::ask_real(console, "Enter relaxation time", check_relaxation_time);
}

}  // namespace

int run_viscolam(Console& console, dialogue::CommandInterpreter& interpreter) {
  const SingularPause pause{console, interpreter};
  dialogue::write_banner(console, kProfile);

  Laminate laminate;
  CreepFractions creep{};
  // Sets are numbered from 1 and creep from 0, so the fraction of set 1 goes to creep[0].
  dialogue::material_dialogue(
      console, laminate, kProfile,
      [&](int set, dialogue::ExtraReplies fraction) { creep[set - 1] = fraction[0]; });
  dialogue::layup_dialogue(console, laminate, kProfile);

  clt_legacy::RebuiltPlies plies(laminate, [](const Matrix3& s_bar, Matrix3& q_bar) {
    return clt_legacy::lu_stiffness(s_bar, q_bar);
  });
  LuProgram program(pause, laminate);
  // The program ends the elastic stage only by refusing the laminate: a response follows.
  const dialogue::ElasticResponse elastic =
      *dialogue::report_rebuilt_analysis(console, kProfile, plies, program);

  const Real tau = read_relaxation_time(console);
  const CreepModel model{laminate, creep, elastic.compliance, elastic.strains, tau};
  CreepState state;
  // A negative relaxation time gives a grid with no steps, so the creep plies are not formed and
  // cannot cause a refusal.
  if (TimeGrid(tau).runs()) {
    int status = 0;
    int failed_ply = 0;
    clt_legacy::PlyWork work;
    clt_legacy::form_creep_plies(status, failed_ply, model, state, work);
    pause_for_zero_row(status, pause);
    // The matrix named here is S, not the S-bar of the elastic stage.
    require_inverted(status, laminate, failed_ply, "S");
  }
  // The state is carried from one step to the next, so steps must be taken in grid order.
  for (TimeGrid grid(tau); grid.runs(); grid.advance()) {
    clt_legacy::creep_step(model, grid.step_length(), state);
    // Tested before writing, so a row with inf or nan is not printed, and the message text is
    // built only when needed.
    if (!clt_legacy::all_finite(state.x)) {
      clt_legacy::require_finite(state.x, "the creep deformation at time " + shown(grid.t()));
    }
    console.write(kHistoryRow, {grid.t(), state.x[0], state.x[1], state.x[2], state.x[3],
                                state.x[4], state.x[5]});
  }
  dialogue::end_run(console, kProfile);
  return 0;
}

}  // namespace viscolam
