/*
 * Fills a Laminate from replies typed at the console: first the material sets, then the plies that
 * name them by number. Each dialogue writes its texts, reads through ask_real or ask_int and stops
 * at a negative reply. The laminate is the shared state: the set loops raise set_count only when a
 * set is complete, and read_ply numbers the next ply from ply_count and checks its set against the
 * laminate, so the materials have to be read before the layup. A bad reply is refused with
 * InputError, whereas a merely impossible material is only warned about.
 */
#include "dialogue/laminate_dialogue.h"

#include <string>

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/error.h"
#include "console/fortran_format.h"
#include "dialogue/ask.h"

namespace dialogue {

using clt_legacy::add_ply;
using clt_legacy::centre_faces;
using clt_legacy::check_ply_set;
using clt_legacy::InputError;
using clt_legacy::is_isotropic;
using clt_legacy::isotropic_shear_modulus;
using clt_legacy::shown;
using console::Format;

// The texts are matched to e2, nu12, g12 and thickness by position, so their order must follow the
// struct. The views point at string literals, which live as long as the program.
const MaterialPrompts kLowerCasePrompts{
    "enter modulus in transverse direction: ", "enter principal Poisson ratio: ",
    "enter shear modulus: ", "enter ply thickness: "};
const MaterialPrompts kCapitalisedPrompts{
    "Enter modulus in transverse direction: ", "Enter principal Poisson ratio: ",
    "Enter shear modulus: ", "Enter ply thickness: "};

namespace {
// I2 right-justifies the number in two columns, hence the two blanks in "type  1..."; the closing
// slash adds the line end after the heading.
constinit const Format kLaminaHeading("(' assign properties for lamina type ',I2,'...',/)");
constinit const Format kPlyPrompt("(' enter material set number for ply number',I3,': ')");

// Warns about a set that no material can have: a ply thickness that is not positive, or a
// ply stiffness that is not positive definite (E2 > 0, G12 > 0 and nu12^2 < E1/E2 fail).
// Nothing is refused for it: the analysis goes on.
void warn_if_impossible(Console& console, int number, const MaterialSet& set) {
  // Written as a negated comparison so that a thickness that is not a number counts as not
  // positive too.
  const bool thin = !(set.thickness > 0);
  // The bound itself fails: with E1 = 400 and E2 = 100, nu12 = 2 gives 4 < 4 and a warning, while
  // 1.99 gives 3.9601 < 4 and none.
  const bool indefinite = !clt_legacy::positive_definite_stiffness(set);
  if (!thin && !indefinite) return;  // the message is built only when it is given
  const std::string which = "warning: material set " + std::to_string(number) + ": ";
  if (thin) {
    console.message(which + "a ply thickness of " + shown(set.thickness) +
                    " is not positive; the analysis goes on");
  }
  if (indefinite) {
    console.message(which + "E1 = " + shown(set.e1) + ", E2 = " + shown(set.e2) +
                    ", nu12 = " + shown(set.nu12) + ", G12 = " + shown(set.g12) +
                    " give a ply stiffness that is not positive definite, which no material has "
                    "(that needs E2 > 0, G12 > 0 and nu12^2 < E1/E2); the analysis goes on");
  }
}
}  // namespace

void read_moduli(Console& console, const MaterialPrompts& prompts, int number, MaterialSet& set) {
  set.e2 = ask_real(console, prompts.e2);
  set.nu12 = ask_real(console, prompts.nu12);
  // Has to come before is_isotropic, which divides by E1. E2 and nu12 have been asked by then, so
  // a zero modulus is refused only after those two replies.
  if (set.e1 == 0) {
    throw InputError("material set " + std::to_string(number) +
                     ": a fibre modulus of 0 cannot be analysed (the isotropy test divides "
                     "by it); a negative fibre modulus ends the material sets");
  }
  if (is_isotropic(set.e1, set.e2)) {
    // Only exactly -1 makes the divisor 2 (1 + nu12) zero. With E1 = 100 and nu12 = -1.5 the
    // result is G12 = -100, which passes here and is left to warn_if_impossible.
    if (set.nu12 == -1) {
      throw InputError("material set " + std::to_string(number) +
                       ": an isotropic material with Poisson ratio -1 has no shear modulus "
                       "E1 / (2 (1 + nu12))");
    }
    set.g12 = isotropic_shear_modulus(set.e1, set.nu12);
  } else {
    set.g12 = ask_real(console, prompts.g12);
  }
}

void check_set_capacity(int number, int capacity) {
  // Numbers count from 1, so number == capacity still fits.
  if (number > capacity) {
    throw InputError("material set " + std::to_string(number) + " is one too many: at most " +
                     std::to_string(capacity) +
                     " material sets fit (a negative fibre modulus ends the material sets)");
  }
}

void check_ply_capacity(int number, int capacity) {
  if (number > capacity) {
    throw InputError("ply " + std::to_string(number) + " is one too many: at most " +
                     std::to_string(capacity) +
                     " plies fit (a negative material set number ends the layup)");
  }
}

void material_dialogue(Console& console, Laminate& laminate, int capacity,
                       const std::function<void(int)>& before_thickness) {
  // The loop has no bound of its own: with a capacity of 10, the heading and modulus prompt of set
  // 11 still appear, and a negative reply there ends the dialogue normally.
  for (int i = 1;; ++i) {
    console.write(kLaminaHeading, {i});
    console.write("enter modulus in fiber direction...");
    bool more = true;
    MaterialSet& set = laminate.sets[i - 1];
    // What is asked again after a refusal is this block alone. The heading stays outside it, and
    // so does the thickness, so a mistyped thickness does not cost the whole set.
    ask_again_on_refusal(console, [&] {
      const Real e1 = ask_real(console, "   (enter -1 to stop): ", [&](Real value) {
        if (value >= 0) check_set_capacity(i, capacity);
      });
      // The return below leaves only the lambda; `more` carries the stop out to the loop.
      more = e1 >= 0;
      if (!more) return;
      // Stored before read_moduli, which reads set.e1 for its tests and for the computed G12.
      set.e1 = e1;
      read_moduli(console, kLowerCasePrompts, i, set);
    });
    if (!more) return;
    // Runs while set.thickness is not yet read and set_count is still i - 1. An empty
    // std::function tests false and would throw if called.
    if (before_thickness) before_thickness(i);
    set.thickness = ask_real(console, kLowerCasePrompts.thickness);
    warn_if_impossible(console, i, set);
    // Raised last, so a run that ends in the middle of a set leaves that set uncounted.
    laminate.set_count = i;
  }
}

void capitalised_material_dialogue(Console& console, Laminate& laminate, int capacity,
                                   std::string_view heading,
                                   const std::function<void(int)>& after_thickness) {
  // Bounded by the capacity, so no capacity check is needed: after the last set it returns without
  // asking for a stop.
  for (int i = 1; i <= capacity; ++i) {
    console.write({heading, i, ": "});
    bool more = true;
    MaterialSet& set = laminate.sets[i - 1];
    ask_again_on_refusal(console, [&] {
      const Real e1 = ask_real(console, "Enter modulus in fiber direction (-1 to stop): ");
      more = e1 >= 0;
      if (!more) return;
      set.e1 = e1;
      read_moduli(console, kCapitalisedPrompts, i, set);
    });
    if (!more) return;
    set.thickness = ask_real(console, kCapitalisedPrompts.thickness);
    warn_if_impossible(console, i, set);
    // The thickness is known here, but set_count does not include set i until the next line.
    if (after_thickness) after_thickness(i);
    laminate.set_count = i;
  }
}

bool read_ply(Console& console, Laminate& laminate, int capacity) {
  const int number = laminate.ply_count + 1;
  console.write_empty();  // before the prompt, once: a mistake asks the prompt alone
  const int set = ask_int(console, Prompt(kPlyPrompt, number), [&](int value) {
    // Tested first, so that a stop is accepted even when the layup is full or no set is defined.
    if (value < 0) return;
    check_ply_capacity(number, capacity);
    check_ply_set(laminate, number, value);
  });
  if (set < 0) return false;
  const Real angle = ask_real(console, "enter ply angle: ");
  add_ply(laminate, set, angle);
  return true;
}

void layup_dialogue(Console& console, Laminate& laminate, int capacity, std::string_view heading,
                    bool stop_at_capacity) {
  console.write(heading);
  console.write("   (use negative material set number to stop)");
  // With stop_at_capacity the loop ends once the last ply fits; without it the prompt for ply
  // capacity + 1 is still written, and only a negative reply is accepted there.
  while (!(stop_at_capacity && laminate.ply_count == capacity) &&
         read_ply(console, laminate, capacity)) {
  }
  // The face coordinates depend on the total thickness, so they are centred once the last ply is
  // in; an empty layup passes through here too.
  centre_faces(laminate);
}

void layup_dialogue_instructing_each_ply(Console& console, Laminate& laminate, int capacity,
                                         std::string_view heading) {
  while (laminate.ply_count < capacity) {
    console.write(heading);
    console.write("   (use negative material set number to stop)");
    if (!read_ply(console, laminate, capacity)) break;
  }
  centre_faces(laminate);
}

}  // namespace dialogue
