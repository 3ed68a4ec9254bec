// The viscoelastic program's differences from the others.
#ifndef VISCOLAM_PROFILE_H_
#define VISCOLAM_PROFILE_H_

#include <string_view>

#include "clt_legacy/assembly.h"
#include "console/console.h"
#include "dialogue/profile.h"

namespace viscolam {

inline constexpr std::string_view kBanner[] = {"Viscoelastic laminate code, rev 9/11/99", ""};
// Each set's creep fraction.
inline constexpr std::string_view kCreepQuestions[] = {"Enter creep fraction: "};

// Designated initialisers must keep the order in which dialogue::Profile declares its fields. With
// stop_at_capacity set, the tenth material set ends that dialogue without a -1, so the next reply
// already belongs to the layup. The single entry of kCreepQuestions is what lets run_viscolam read
// its extra reply as fraction[0].
inline constexpr dialogue::Profile kProfile{
    .name = "viscolam",
    .line_breaks = console::LineBreaks::kInFront,
    .banner = kBanner,
    .capacity = {10, 20},
    .stop_at_capacity = true,
    .material_heading = "Material set ",
    .extra_material_questions = kCreepQuestions,
    .layup_heading = "Define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .stop_line = false,
    .closing_prompt = "",
    .exponent_letter = 'E',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kUnrounded,
    .s_bar_chain = dialogue::SBarChain::kInnerFirst,
    .inverse = dialogue::Inverse::kLu,
};
// Checked while compiling, so an inconsistent combination of settings stops the build.
static_assert(dialogue::consistent(kProfile));

}  // namespace viscolam

#endif  // VISCOLAM_PROFILE_H_
