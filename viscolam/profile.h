// The viscoelastic program's differences from the others.
#ifndef VISCOLAM_PROFILE_H_
#define VISCOLAM_PROFILE_H_

#include "clt_legacy/assembly.h"
#include "dialogue/profile.h"

namespace viscolam {

constexpr dialogue::Profile kProfile{
    .capacity = {10, 20},
    .stop_at_capacity = true,
    .material_heading = "Material set ",
    .layup_heading = "Define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kOnce,
    .exponent_letter = 'E',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kUnrounded,
    .s_bar_chain = dialogue::SBarChain::kInnerFirst,
    .inverse = dialogue::Inverse::kLu,
};

}  // namespace viscolam

#endif  // VISCOLAM_PROFILE_H_
