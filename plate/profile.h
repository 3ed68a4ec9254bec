// The elastic program's differences from the others.
#ifndef PLATE_PROFILE_H_
#define PLATE_PROFILE_H_

#include <string_view>

#include "clt_legacy/assembly.h"
#include "console/console.h"
#include "dialogue/profile.h"

namespace plate {

// Designated initialisers must stay in the order in which dialogue::Profile declares its members.
// The 10 and 20 equal kPlateCapacity in plate/laminate.h, and kLeftToRight is the order in which
// ply_matrices multiplies its chain.
inline constexpr dialogue::Profile kProfile{
    .name = "plate",
    .line_breaks = console::LineBreaks::kInFront,
    .banner = {},
    .capacity = {10, 20},
    .stop_at_capacity = false,
    .material_heading = "",
    .extra_material_questions = {},
    .layup_heading = "define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .stop_line = true,
    .closing_prompt = "",
    .exponent_letter = 'D',
    .compliance_gap = false,
    .face_weights = clt_legacy::FaceWeights::kProducts,
    .coupling = clt_legacy::Coupling::kRoundedOnItsOwn,
    .s_bar_chain = dialogue::SBarChain::kLeftToRight,
    .inverse = dialogue::Inverse::kGaussJordan,
};
// A combination that dialogue::consistent rejects stops the build instead of showing up in a run.
static_assert(dialogue::consistent(kProfile));

}  // namespace plate

#endif  // PLATE_PROFILE_H_
