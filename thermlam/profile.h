// The thermal program's differences from the others.
#ifndef THERMLAM_PROFILE_H_
#define THERMLAM_PROFILE_H_

#include "clt_legacy/assembly.h"
#include "dialogue/profile.h"

namespace thermlam {

constexpr dialogue::Profile kProfile{
    .capacity = {30, 50},
    .stop_at_capacity = false,
    .material_heading = "",
    .layup_heading = "define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .exponent_letter = 'D',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kRoundedOnItsOwn,
    .s_bar_chain = dialogue::SBarChain::kLeftToRight,
    .inverse = dialogue::Inverse::kGaussJordan,
};

}  // namespace thermlam

#endif  // THERMLAM_PROFILE_H_
