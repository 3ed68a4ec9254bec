// The plies of the analyses that rebuild a ply's matrices on demand from its material set
// and angle instead of keeping a table of them: S-bar by the innermost product first, and
// Q-bar = S-bar^-1 by an inverse that the caller chooses (the LU inversion, the library's
// LINRG), whose status goes back to the caller ply by ply.
#ifndef CLT_LEGACY_REBUILT_PLIES_H_
#define CLT_LEGACY_REBUILT_PLIES_H_

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "clt_legacy/assembly.h"
#include "clt_legacy/invert.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"

namespace clt_legacy {

// The work matrices of the ply handled last: T(theta), T(-theta), S in material axes
// and S-bar = R (T(-theta) (R^-1 (S T(theta)))) in laminate axes.
struct PlyWork {
  Matrix3 t{}, t_inverse{}, s{}, s_bar{};
};

// Fills work.t, work.t_inverse and work.s of ply k (1-based) of `laminate`, in this order,
// then work.s_bar, the innermost product first.
void transformed_ply_compliance(const Laminate& laminate, int k, PlyWork& work);

// Statuses of lu_stiffness beyond those of invert_matrix (kInverted, kZeroRow: the
// program holds its pause): kComplianceOutOfRange, the compliance holds inf or nan (a
// modulus so small that its reciprocal leaves the single-precision range) and was not
// inverted; kInverseOutOfRange, the inverse holds inf or nan, the compliance being
// singular without a zero row (nu12^2 = E1 / E2), whose zero pivot the inversion replaced.
constexpr int kComplianceOutOfRange = 4;
constexpr int kInverseOutOfRange = 5;

// stiffness = compliance^-1 (3 x 3) by invert_matrix, refused out of range as above.
int lu_stiffness(const Matrix3& compliance, Matrix3& stiffness);

// Q-bar of ply k by lu_stiffness: transformed_ply_compliance, then work.s_bar inverted
// into q_bar. The ply's set must be defined with non-zero E2 and G12.
void ply_stiffness_bar(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q_bar);

// Q = S^-1 of ply k in material axes by lu_stiffness: fills work.s and inverts it into q;
// work.t and work.t_inverse are left as they are.
void ply_stiffness(int& status, const Laminate& laminate, int k, PlyWork& work, Matrix3& q);

// A ply's Q-bar and T(theta), with the status of the inversion that gave Q-bar.
template <typename Status>
struct RebuiltPly {
  Matrix3 q_bar, t;
  Status status;
};

// The plies of one laminate with their Q-bar from `Inverse`, a callable
// Status(const Matrix3& s_bar, Matrix3& q_bar). A ply's matrices depend on its material
// set and angle alone, and an inverse gives the same result for the same matrix, so each
// kind of ply (first_plies_of_kind) is formed once, at the first visit to one of its plies,
// and every later visit to a ply of that kind finds the same Q-bar, T(theta) and status.
template <typename Inverse>
class RebuiltPlies {
 public:
  using Status = std::invoke_result_t<Inverse&, const Matrix3&, Matrix3&>;

  RebuiltPlies(const Laminate& laminate, Inverse inverse)
      : laminate_(laminate),
        inverse_(std::move(inverse)),
        first_of_kind_(first_plies_of_kind(laminate)) {}

  const Laminate& laminate() const { return laminate_; }

  // Ply k (1-based), formed now when no ply of its kind has been.
  const RebuiltPly<Status>& ply(int k) {
    const auto first =
        static_cast<std::size_t>(first_of_kind_[static_cast<std::size_t>(k - 1)] - 1);
    RebuiltPly<Status>& kind = plies_[first];
    if (!formed_[first]) {
      transformed_ply_compliance(laminate_, static_cast<int>(first) + 1, work_);
      kind.status = inverse_(work_.s_bar, kind.q_bar);
      kind.t = work_.t;
      formed_[first] = true;
    }
    return kind;
  }

 private:
  const Laminate& laminate_;
  Inverse inverse_;
  std::array<int, kMaxPlies> first_of_kind_;
  std::array<RebuiltPly<Status>, kMaxPlies> plies_{};
  std::array<bool, kMaxPlies> formed_{};
  PlyWork work_;
};

// The laminate stiffness [A B; B D] (set to zero first) from the rebuilt plies, bottom to
// top: `visited(k, ply)` sees each ply as it is visited and returns false to stop the
// assembly there (the function then returns false); the ply's weights from its faces by
// `weights` are added with `coupling`.
template <typename Inverse, typename Visited>
bool assemble_rebuilt_plies(RebuiltPlies<Inverse>& plies, Visited&& visited, FaceWeights weights,
                            Coupling coupling, Matrix6& stiffness) {
  stiffness = {};
  const Laminate& laminate = plies.laminate();
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto& ply = plies.ply(k);
    if (!visited(k, ply)) return false;
    const PlyWeights w = weights == FaceWeights::kRealPowers
                             ? ply_weights_by_powers(laminate.z_bottom(k), laminate.z_top(k))
                             : ply_weights(laminate.z_bottom(k), laminate.z_top(k));
    if (coupling == Coupling::kUnrounded) {
      assemble_ply_unrounded_coupling(ply.q_bar, w, stiffness.data(), 6);
    } else {
      assemble_ply(ply.q_bar, w, stiffness.data(), 6);
    }
  }
  return true;
}

}  // namespace clt_legacy

#endif  // CLT_LEGACY_REBUILT_PLIES_H_
