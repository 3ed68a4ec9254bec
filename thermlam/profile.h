// The thermal program's differences from the others.
#ifndef THERMLAM_PROFILE_H_
#define THERMLAM_PROFILE_H_

#include <string_view>

#include "clt_legacy/assembly.h"
#include "console/console.h"
#include "dialogue/profile.h"

namespace thermlam {

// An empty record before the temperature difference.
inline constexpr std::string_view kBanner[] = {""};
// Each set's expansion coefficients along and across the fibre.
inline constexpr std::string_view kExpansionQuestions[] = {"enter alpha_1: ", "enter alpha_2: "};

inline constexpr dialogue::Profile kProfile{
    .name = "thermlam",
    .line_breaks = console::LineBreaks::kWhileLineOpen,
    .banner = kBanner,
    .capacity = {30, 50},
    .stop_at_capacity = false,
    .material_heading = "",
    .extra_material_questions = kExpansionQuestions,
    .layup_heading = "define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .stop_line = true,
    .closing_prompt = "",
    .exponent_letter = 'D',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kRoundedOnItsOwn,
    .s_bar_chain = dialogue::SBarChain::kLeftToRight,
    .inverse = dialogue::Inverse::kGaussJordan,
};
static_assert(dialogue::consistent(kProfile));

}  // namespace thermlam

#endif  // THERMLAM_PROFILE_H_
