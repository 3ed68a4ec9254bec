// The elastic program's differences from the others.
#ifndef PLATE_PROFILE_H_
#define PLATE_PROFILE_H_

#include "clt_legacy/assembly.h"
#include "dialogue/profile.h"

namespace plate {

constexpr dialogue::Profile kProfile{
    .capacity = {10, 20},
    .stop_at_capacity = false,
    .material_heading = "",
    .layup_heading = "define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .exponent_letter = 'D',
    .compliance_gap = false,
    .face_weights = clt_legacy::FaceWeights::kProducts,
    .coupling = clt_legacy::Coupling::kRoundedOnItsOwn,
    .s_bar_chain = dialogue::SBarChain::kLeftToRight,
    .inverse = dialogue::Inverse::kGaussJordan,
};

}  // namespace plate

#endif  // PLATE_PROFILE_H_
