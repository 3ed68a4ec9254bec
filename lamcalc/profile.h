// The program with library inverses: its differences from the others.
#ifndef LAMCALC_PROFILE_H_
#define LAMCALC_PROFILE_H_

#include <string_view>

#include "clt_legacy/assembly.h"
#include "console/console.h"
#include "dialogue/profile.h"

namespace lamcalc {

inline constexpr dialogue::Profile kProfile{
    .name = "lamcalc",
    .line_breaks = console::LineBreaks::kInFront,
    .banner = {},
    .capacity = {10, 20},
    .stop_at_capacity = true,
    .material_heading = "Material ",
    .extra_material_questions = {},
    .layup_heading = "Define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kBeforeEachPly,
    .stop_line = false,
    .closing_prompt = "Enter any number to exit program (screen will vanish): ",
    .exponent_letter = 'E',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kUnrounded,
    .s_bar_chain = dialogue::SBarChain::kInnerFirst,
    .inverse = dialogue::Inverse::kLinrg,
};
// A combination of settings that consistent() rejects stops the build wherever this header is
// included.
static_assert(dialogue::consistent(kProfile));

}  // namespace lamcalc

#endif  // LAMCALC_PROFILE_H_
