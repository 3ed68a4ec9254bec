// The material and layup dialogues that fill a laminate definition, with the refusals
// that concern the reply just given. Each question goes through dialogue/ask.h: at a
// terminal a refused reply is asked again.
#ifndef DIALOGUE_LAMINATE_DIALOGUE_H_
#define DIALOGUE_LAMINATE_DIALOGUE_H_

#include <functional>
#include <string_view>

#include "clt_legacy/laminate.h"
#include "clt_legacy/real.h"
#include "console/console.h"

namespace dialogue {

using clt_legacy::Laminate;
using clt_legacy::MaterialSet;
using clt_legacy::Real;
using console::Console;

// The texts of the questions asked for a material set after its fibre modulus.
struct MaterialPrompts {
  std::string_view e2, nu12, g12, thickness;
};
extern const MaterialPrompts kLowerCasePrompts;    // "enter modulus in transverse ..."
extern const MaterialPrompts kCapitalisedPrompts;  // "Enter modulus in transverse ..."

// Asks E2 and nu12, then G12 unless the set is isotropic (where it is computed), into
// `set`, whose E1 has been read (E1 >= 0). Refuses (InputError) a fibre modulus of 0,
// and nu12 = -1 for an isotropic set, which leave the shear modulus undefined.
void read_moduli(Console& console, const MaterialPrompts& prompts, int number, MaterialSet& set);

// Refuses (InputError) a dialogue that goes on past `capacity` sets or plies: `number`
// is the set or ply just begun with a non-negative reply.
void check_set_capacity(int number, int capacity);
void check_ply_capacity(int number, int capacity);

// The lower-case material dialogue of the elastic and thermal programs: for set 1, 2, ...
// the lamina-type heading, the fibre modulus (a negative one ends it), read_moduli,
// `before_thickness(set)` when given, and the ply thickness. At a terminal a set that
// read_moduli refuses is asked again from its fibre modulus. A set no material can have
// (a ply thickness not positive, a ply stiffness not positive definite) is warned about on
// the console's messages, and kept.
void material_dialogue(Console& console, Laminate& laminate, int capacity,
                       const std::function<void(int)>& before_thickness = {});
// The capitalised material dialogue of the programs that stop by themselves: for set
// i = 1 .. capacity the heading (`heading`, i, ": "), "Enter modulus in fiber direction
// (-1 to stop): " (a negative modulus ends it), read_moduli, the ply thickness, and
// `after_thickness(i)` when given. Refusals and warnings as in material_dialogue.
void capitalised_material_dialogue(Console& console, Laminate& laminate, int capacity,
                                   std::string_view heading,
                                   const std::function<void(int)>& after_thickness = {});

// The layup dialogue with its two instruction lines written once: for ply 1, 2, ... the
// set number (a negative one ends it) and the angle; then the faces are centred.
void layup_dialogue(Console& console, Laminate& laminate, int capacity,
                    std::string_view heading = "define layup sequence, starting at bottom...",
                    bool stop_at_capacity = false);
// One ply of the layup dialogue: the set-number prompt of the next ply and its read;
// false when the reply is negative (the end of the layup). Otherwise the ply is checked
// against the capacity and its set, its angle asked ("enter ply angle: ") and the ply
// added.
bool read_ply(Console& console, Laminate& laminate, int capacity);

// The layup dialogue that writes its two instruction lines (`heading` first) before every
// ply and ends by itself at `capacity` plies; then the faces are centred.
void layup_dialogue_instructing_each_ply(Console& console, Laminate& laminate, int capacity,
                                         std::string_view heading);

}  // namespace dialogue

#endif  // DIALOGUE_LAMINATE_DIALOGUE_H_
