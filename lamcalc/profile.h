// The program with library inverses: its differences from the others.
#ifndef LAMCALC_PROFILE_H_
#define LAMCALC_PROFILE_H_

#include "clt_legacy/assembly.h"
#include "dialogue/profile.h"

namespace lamcalc {

constexpr dialogue::Profile kProfile{
    .capacity = {10, 20},
    .stop_at_capacity = true,
    .material_heading = "Material ",
    .layup_heading = "Define layup sequence, starting at bottom...",
    .layup_instructions = dialogue::LayupInstructions::kBeforeEachPly,
    .exponent_letter = 'E',
    .compliance_gap = true,
    .face_weights = clt_legacy::FaceWeights::kRealPowers,
    .coupling = clt_legacy::Coupling::kUnrounded,
    .s_bar_chain = dialogue::SBarChain::kInnerFirst,
    .inverse = dialogue::Inverse::kLinrg,
};

}  // namespace lamcalc

#endif  // LAMCALC_PROFILE_H_
