/*
 * Turns a profile's choices into calls: the banner before the questions, the material and layup
 * dialogues in the variant the profile selects, and the closing steps of a completed run. The
 * functions keep no state of their own; replies go into the laminate or to the caller's callback.
 */
#include "dialogue/profile.h"

#include <array>

#include "dialogue/ask.h"
#include "dialogue/laminate_dialogue.h"

namespace dialogue {

void write_banner(console::Console& console, const Profile& profile) {
  for (std::string_view line : profile.banner) console.write(line);
}

void material_dialogue(console::Console& console, clt_legacy::Laminate& laminate,
                       const Profile& profile,
                       const std::function<void(int set, ExtraReplies replies)>& take_extra) {
  const std::span<const std::string_view> questions = profile.extra_material_questions;
  std::function<void(int)> extra;
  if (!questions.empty()) {
    extra = [&](int set) {
      // Sized for the largest count that consistent() admits; a longer question list would write
      // past its end.
      std::array<clt_legacy::Real, kMaxExtraMaterialQuestions> replies{};
      for (std::size_t i = 0; i < questions.size(); ++i) {
        replies[i] = ask_real(console, questions[i]);
      }
      // The span points into this call's local array, so take_extra must copy what it wants to
      // keep. Without a callback the questions are still asked and the replies dropped.
      if (take_extra) take_extra(set, ExtraReplies(replies.data(), questions.size()));
    };
  }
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

void end_run(console::Console& console, const Profile& profile) {
  if (profile.stop_line) console.stop();
  // Must come before close(), since it still needs the console for its reply.
  if (!profile.closing_prompt.empty()) ask_int(console, profile.closing_prompt);
  console.close();
}

}  // namespace dialogue
