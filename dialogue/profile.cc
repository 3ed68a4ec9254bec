#include "dialogue/profile.h"

#include "dialogue/laminate_dialogue.h"

namespace dialogue {

void material_dialogue(console::Console& console, clt_legacy::Laminate& laminate,
                       const Profile& profile, const std::function<void(int)>& extra) {
  if (profile.material_heading.empty()) {
    material_dialogue(console, laminate, profile.capacity.sets, extra);
  } else {
    capitalised_material_dialogue(console, laminate, profile.capacity.sets,
                                  profile.material_heading, extra);
  }
}

void layup_dialogue(console::Console& console, clt_legacy::Laminate& laminate,
                    const Profile& profile) {
  if (profile.layup_instructions == LayupInstructions::kBeforeEachPly) {
    layup_dialogue_instructing_each_ply(console, laminate, profile.capacity.plies,
                                        profile.layup_heading);
  } else {
    layup_dialogue(console, laminate, profile.capacity.plies, profile.layup_heading,
                   profile.stop_at_capacity);
  }
}

}  // namespace dialogue
