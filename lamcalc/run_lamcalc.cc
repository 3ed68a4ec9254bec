#include "lamcalc/run_lamcalc.h"

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <stdexcept>

#include "clt/analysis_checks.h"
#include "clt/assembly.h"
#include "clt/ply.h"
#include "clt/ply_stresses.h"
#include "console/fortran_format.h"
#include "dialogue/ask.h"
#include "dialogue/laminate_dialogue.h"
#include "dialogue/library_report.h"
#include "dialogue/response.h"

namespace lamcalc {
namespace {

using clt::Laminate;
using clt::LinrgStatus;
using clt::Matrix3;
using clt::Matrix6;
using clt::Real;
using clt::Vector3;
using clt::Vector6;
using console::Console;

void layup_dialogue(Console& console, Laminate& laminate) {
  while (laminate.ply_count < kLamcalcCapacity.plies) {
    console.write("Define layup sequence, starting at bottom...");
    console.write("   (use negative material set number to stop)");
    if (!dialogue::read_ply(console, laminate, kLamcalcCapacity.plies)) break;
  }
  clt::centre_faces(laminate);
}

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
    throw clt::InputError(what +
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
  return [&laminate, k] { return "the compliance of " + clt::describe_ply(laminate, k); };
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

}  // namespace

LinrgResult ply_stiffness_bar(const Laminate& laminate, int k, PlyWork& work, Matrix3& q_bar) {
  const clt::Ply& ply = laminate.ply(k);
  clt::stress_transform(ply.angle, work.t);
  clt::inverse_stress_transform(ply.angle, work.t_inverse);
  clt::ply_compliance(laminate.set(ply.set), work.s);
  work.s_bar = clt::transformed_compliance_inner_first(work.s, work.t, work.t_inverse);
  InversionStorage storage;
  return clt::linrg(3, work.s_bar.data(), 3, q_bar.data(), 3, storage.resource());
}

RunOutcome run_lamcalc(Console& console) {
  Laminate laminate;
  dialogue::capitalised_material_dialogue(console, laminate, kLamcalcCapacity.sets, "Material ");
  layup_dialogue(console, laminate);
  const int n = laminate.ply_count;

  PlyWork work;
  Matrix3 q_bar;
  Matrix6 abd{};
  for (int k = 1; k <= n; ++k) {
    const clt::PlyWeights w = clt::ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k));
    const LinrgResult r = ply_stiffness_bar(laminate, k, work, q_bar);
    if (auto end = report(console, r, 3, ply_compliance_name(laminate, k), kWhySingularPly)) {
      return *end;
    }
    if (!clt::all_finite(q_bar)) {
      clt::require_finite(q_bar, "the stiffness of " + clt::describe_ply(laminate, k));
    }
    clt::assemble_ply_unrounded_coupling(q_bar, w, abd.data(), 6);
  }
  clt::require_finite(abd, "the laminate stiffness matrix");
  dialogue::write_matrix_report(console, dialogue::kStiffnessHeading, dialogue::kMatrixRowWithE,
                                abd.data(), 6, true);

  Matrix6 compliance;
  InversionStorage storage;
  const LinrgResult r = clt::linrg(6, abd.data(), 6, compliance.data(), 6, storage.resource());
  if (auto end = report(
          console, r, 6, [] { return std::string("the laminate stiffness matrix"); },
          n == 0 ? "the layup has no plies"
                 : "check for a zero total thickness or degenerate material "
                   "constants")) {
    return *end;
  }
  clt::require_finite(compliance, "the laminate compliance matrix");
  dialogue::write_matrix_report(console, dialogue::kComplianceHeading, dialogue::kMatrixRowWithE,
                                compliance.data(), 6, true);

  const Vector6 strains = dialogue::report_compliance_response(console, compliance);
  const Vector3 eps0{strains[0], strains[1], strains[2]};
  const Vector3 kappa{strains[3], strains[4], strains[5]};
  for (int k = 1; k <= n; ++k) {
    const Real z_mid = laminate.z_mid(k);
    const LinrgResult rk = ply_stiffness_bar(laminate, k, work, q_bar);
    if (auto end = report(console, rk, 3, ply_compliance_name(laminate, k), kWhySingularPly)) {
      return *end;
    }
    const Vector3 stresses = clt::ply_stresses(q_bar, work.t, eps0, kappa, z_mid);
    if (!clt::all_finite(stresses)) {
      clt::require_finite(stresses, "the stresses of " + clt::describe_ply(laminate, k));
    }
    dialogue::write_ply_stresses(console, k, stresses);
  }

  dialogue::ask_int(console, "Enter any number to exit program (screen will vanish): ");
  console.close();
  return {};
}

}  // namespace lamcalc
