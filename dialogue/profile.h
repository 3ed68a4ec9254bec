// A program's differences from the others as one small table. Each program states its
// own in <program>/profile.h; read side by side, the profiles say how the programs differ,
// and the runs take these choices from them.
#ifndef DIALOGUE_PROFILE_H_
#define DIALOGUE_PROFILE_H_

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "clt_legacy/assembly.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"
#include "console/console.h"
#include "console/fortran_format.h"

namespace dialogue {

// The order of the chain S-bar = R T(-theta) R^-1 S T(theta): from the left, keeping the
// product P2 = R T(-theta) R^-1 that maps strains to laminate axes (clt_legacy::ply_matrices), or
// the innermost product first (clt_legacy::transformed_compliance_inner_first).
enum class SBarChain { kLeftToRight, kInnerFirst };

// The inverse that gives Q-bar and the laminate compliance: Gauss-Jordan elimination
// (clt_legacy::gauss_jordan), the LU inversion (clt_legacy::invert_matrix) or the library's LINRG
// (clt_legacy::linrg).
enum class Inverse { kGaussJordan, kLu, kLinrg };

// Where the layup dialogue writes its two instruction lines.
enum class LayupInstructions { kOnce, kBeforeEachPly };

// The most extra questions a material set may have (Profile::extra_material_questions).
inline constexpr std::size_t kMaxExtraMaterialQuestions = 4;

struct Profile {
  // The program's name, with which its messages on standard error begin ("plate: ").
  const char* name;
  // Where its console writes line breaks. With kWhileLineOpen, prompts and replies share
  // one line-open flag when standard input and output are both a terminal.
  console::LineBreaks line_breaks;
  // The records written before the first question, in order (an empty text is an empty
  // record).
  std::span<const std::string_view> banner;
  // Material sets and plies.
  clt_legacy::Capacity capacity;
  // The dialogues end by themselves at capacity; otherwise one set or ply more is refused.
  bool stop_at_capacity;
  // The heading of each material set of the capitalised dialogue ("Material set 1: "); empty
  // for the lower-case dialogue ("lamina type 1:", "enter modulus in fiber direction...").
  std::string_view material_heading;
  // The questions asked of every material set beyond its moduli and thickness, each for a
  // real: before the ply thickness in the lower-case dialogue, after it in the capitalised
  // one.
  std::span<const std::string_view> extra_material_questions;
  // The first instruction line of the layup dialogue, and where the two lines go.
  std::string_view layup_heading;
  LayupInstructions layup_instructions;
  // The end of a run that completes: "Stop - Program terminated." when stop_line is set,
  // then the closing prompt, if any, whose whole-number reply is read and dropped.
  bool stop_line;
  std::string_view closing_prompt;
  // The exponent letter of columns 4-6 of the stiffness and compliance reports: D or E.
  char exponent_letter;
  // An empty line after row 3 of the compliance report (the stiffness report always has one).
  bool compliance_gap;
  // How the ply weights form the faces' squares and cubes, and how the assembly adds the
  // coupling product Q dz2.
  clt_legacy::FaceWeights face_weights;
  clt_legacy::Coupling coupling;
  // How S-bar and Q-bar are formed.
  SBarChain s_bar_chain;
  Inverse inverse;
};

// The choices that go together: the capitalised material dialogue and the layup dialogue
// that instructs before every ply end by themselves at capacity, the lower-case material
// dialogue refuses one set more; a set has at most kMaxExtraMaterialQuestions extra
// questions.
constexpr bool consistent(const Profile& profile) {
  return profile.stop_at_capacity == !profile.material_heading.empty() &&
         (profile.layup_instructions != LayupInstructions::kBeforeEachPly ||
          profile.stop_at_capacity) &&
         profile.extra_material_questions.size() <= kMaxExtraMaterialQuestions;
}

// The analysis of clt_legacy::assemble_laminate, which keeps a table of the plies' matrices: the
// left-to-right chain, Gauss-Jordan elimination, the coupling product rounded on its own.
constexpr bool keeps_a_ply_table(const Profile& profile) {
  return profile.s_bar_chain == SBarChain::kLeftToRight &&
         profile.inverse == Inverse::kGaussJordan &&
         profile.coupling == clt_legacy::Coupling::kRoundedOnItsOwn;
}

// The analysis of clt_legacy::RebuiltPlies: the innermost product first, and an inverse other than
// Gauss-Jordan elimination (the caller's).
constexpr bool rebuilds_plies(const Profile& profile) {
  return profile.s_bar_chain == SBarChain::kInnerFirst && profile.inverse != Inverse::kGaussJordan;
}

// Writes the profile's banner.
void write_banner(console::Console& console, const Profile& profile);

// The replies to a material set's extra questions, in the order of the questions.
using ExtraReplies = std::span<const clt_legacy::Real>;

// The material dialogue of the profile: the lower-case one (no material_heading), which
// refuses a set beyond capacity and asks the extra questions before the ply thickness, or
// the capitalised one, which ends by itself at capacity and asks them after it. The
// replies go to `take_extra(set, replies)`.
void material_dialogue(console::Console& console, clt_legacy::Laminate& laminate,
                       const Profile& profile,
                       const std::function<void(int set, ExtraReplies replies)>& take_extra = {});

// The layup dialogue of the profile: its heading, its instruction lines once or before
// every ply, ending by itself at capacity or refusing a ply beyond it; then the faces are
// centred.
void layup_dialogue(console::Console& console, clt_legacy::Laminate& laminate,
                    const Profile& profile);

// The end of a run that completes: the stop line and the closing prompt of the profile,
// then the console is closed.
void end_run(console::Console& console, const Profile& profile);

// The row format of the stiffness and compliance reports: (4X,3E12.4,2X,3D12.4) or
// (4X,3E12.4,2X,3E12.4).
const console::Format& matrix_row(const Profile& profile);

}  // namespace dialogue

#endif  // DIALOGUE_PROFILE_H_
