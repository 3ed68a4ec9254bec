#include "lamcalc/run_lamcalc.h"

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <stdexcept>

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/linrg.h"
#include "clt_legacy/rebuilt_plies.h"
#include "dialogue/library_report.h"
#include "dialogue/profile.h"
#include "dialogue/rebuilt_analysis.h"
#include "lamcalc/profile.h"

namespace lamcalc {
namespace {

using clt_legacy::Laminate;
using clt_legacy::LinrgResult;
using clt_legacy::LinrgStatus;
using clt_legacy::Matrix3;
using clt_legacy::Matrix6;
using console::Console;

// Writes the library's report on an inversion of `what` (order n). Refuses (InputError)
// a matrix that leaves the single-precision range. After a FATAL or TERMINAL report
// writes the stop, closes the console and returns the outcome that ends the run.
// `name()` names the matrix in messages; it is called only when there is one to give.
template <typename Name>
std::optional<RunOutcome> report(Console& console, const LinrgResult& result, int n, Name name,
                                 const std::string& why_singular) {
  if (result.status == LinrgStatus::kInverted) return std::nullopt;  // nothing to report
  const std::string what = name();
  if (result.status == LinrgStatus::kNotFinite) {
    throw clt_legacy::InputError(what +
                                 " leaves the single-precision range (about 3.4E+38); "
                                 "check the magnitudes and units of the input");
  }
  if (result.status == LinrgStatus::kInvalidCall) {
    throw std::logic_error("LINRG called with an invalid order or leading dimension");
  }
  if (!dialogue::write_linrg_report(console, result, n)) return std::nullopt;
  console.stop();
  console.close();
  if (result.status == LinrgStatus::kNoWorkspace) {
    return RunOutcome{kLibraryStopStatus, "LINRG could not obtain its work storage to invert " +
                                              what + "; the run stopped"};
  }
  return RunOutcome{kLibraryStopStatus,
                    what + " is singular (" + why_singular + "); the run stopped"};
}

auto ply_compliance_name(const Laminate& laminate, int k) {
  return [&laminate, k] { return "the compliance of " + clt_legacy::describe_ply(laminate, k); };
}

// Work storage for one inversion of these small orders: a buffer on the stack, the heap
// beyond it.
class InversionStorage {
 public:
  std::pmr::memory_resource* resource() { return &resource_; }

 private:
  alignas(std::max_align_t) std::byte buffer_[4096];
  std::pmr::monotonic_buffer_resource resource_{buffer_, sizeof buffer_};
};

constexpr const char* kWhySingularPly =
    "check its Poisson ratio against E1 and E2, and the magnitudes of its moduli";

// LINRG on a 3 x 3 compliance, its work storage on the stack.
LinrgResult linrg_stiffness(const Matrix3& compliance, Matrix3& stiffness) {
  InversionStorage storage;
  return clt_legacy::linrg(3, compliance.data(), 3, stiffness.data(), 3, storage.resource());
}

// The program's side of the elastic analysis: the library's report on each inversion,
// written where the run meets it (a ply's during the assembly and again before its stress
// line), and the end of the run after a FATAL or TERMINAL report.
class LinrgProgram {
 public:
  LinrgProgram(Console& console, const Laminate& laminate)
      : console_(console), laminate_(laminate) {}

  bool ply_inverted(int k, const clt_legacy::RebuiltPly<LinrgResult>& ply) {
    if (!ply_revisited(k, ply.status)) return false;
    if (!clt_legacy::all_finite(ply.q_bar)) {
      clt_legacy::require_finite(ply.q_bar,
                                 "the stiffness of " + clt_legacy::describe_ply(laminate_, k));
    }
    return true;
  }
  bool invert_stiffness(const Matrix6& stiffness, Matrix6& compliance) {
    InversionStorage storage;
    const LinrgResult r =
        clt_legacy::linrg(6, stiffness.data(), 6, compliance.data(), 6, storage.resource());
    end_ = report(
        console_, r, 6, [] { return std::string("the laminate stiffness matrix"); },
        laminate_.ply_count == 0 ? "the layup has no plies"
                                 : "check for a zero total thickness or degenerate material "
                                   "constants");
    return !end_;
  }
  bool ply_revisited(int k, const LinrgResult& status) {
    end_ = report(console_, status, 3, ply_compliance_name(laminate_, k), kWhySingularPly);
    return !end_;
  }

  // How the run ended when a call above returned false.
  const RunOutcome& end() const { return *end_; }

 private:
  Console& console_;
  const Laminate& laminate_;
  std::optional<RunOutcome> end_;
};

static_assert(dialogue::rebuilds_plies(kProfile) && kProfile.inverse == dialogue::Inverse::kLinrg);

}  // namespace

RunOutcome run_lamcalc(Console& console) {
  Laminate laminate;
  dialogue::material_dialogue(console, laminate, kProfile);
  dialogue::layup_dialogue(console, laminate, kProfile);

  clt_legacy::RebuiltPlies plies(laminate, linrg_stiffness);
  LinrgProgram program(console, laminate);
  if (!dialogue::report_rebuilt_analysis(console, kProfile, plies, program)) return program.end();

  dialogue::end_run(console, kProfile);
  return {};
}

}  // namespace lamcalc
