#include "dialogue/laminate_dialogue.h"

#include <string>

#include "clt/error.h"
#include "console/fortran_format.h"

namespace dialogue {

using clt::add_ply;
using clt::centre_faces;
using clt::check_ply_set;
using clt::InputError;
using clt::is_isotropic;
using clt::isotropic_shear_modulus;
using console::Format;

const MaterialPrompts kLowerCasePrompts{
    "enter modulus in transverse direction: ", "enter principal Poisson ratio: ",
    "enter shear modulus: ", "enter ply thickness: "};
const MaterialPrompts kCapitalisedPrompts{
    "Enter modulus in transverse direction: ", "Enter principal Poisson ratio: ",
    "Enter shear modulus: ", "Enter ply thickness: "};

namespace {
constinit const Format kLaminaHeading("(' assign properties for lamina type ',I2,'...',/)");
constinit const Format kPlyPrompt("(/,' enter material set number for ply number',I3,': ')");
}  // namespace

void read_moduli(Console& console, const MaterialPrompts& prompts, int number, MaterialSet& set) {
  console.write(prompts.e2);
  set.e2 = console.read_real();
  console.write(prompts.nu12);
  set.nu12 = console.read_real();
  if (set.e1 == 0) {
    throw InputError("material set " + std::to_string(number) +
                     ": a fibre modulus of 0 cannot be analysed (the isotropy test divides "
                     "by it); a negative fibre modulus ends the material sets");
  }
  if (is_isotropic(set.e1, set.e2)) {
    if (set.nu12 == -1) {
      throw InputError("material set " + std::to_string(number) +
                       ": an isotropic material with Poisson ratio -1 has no shear modulus "
                       "E1 / (2 (1 + nu12))");
    }
    set.g12 = isotropic_shear_modulus(set.e1, set.nu12);
  } else {
    console.write(prompts.g12);
    set.g12 = console.read_real();
  }
}

void check_set_capacity(int number, int capacity) {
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
  for (int i = 1;; ++i) {
    console.write(kLaminaHeading, {i});
    console.write("enter modulus in fiber direction...");
    console.write("   (enter -1 to stop): ");
    const Real e1 = console.read_real();
    if (!(e1 >= 0)) return;
    check_set_capacity(i, capacity);
    MaterialSet& set = laminate.sets[i - 1];
    set.e1 = e1;
    read_moduli(console, kLowerCasePrompts, i, set);
    if (before_thickness) before_thickness(i);
    console.write(kLowerCasePrompts.thickness);
    set.thickness = console.read_real();
    laminate.set_count = i;
  }
}

void capitalised_material_dialogue(Console& console, Laminate& laminate, int capacity,
                                   std::string_view heading,
                                   const std::function<void(int)>& after_thickness) {
  for (int i = 1; i <= capacity; ++i) {
    console.write({heading, i, ": "});
    console.write("Enter modulus in fiber direction (-1 to stop): ");
    const Real e1 = console.read_real();
    if (!(e1 >= 0)) return;
    MaterialSet& set = laminate.sets[i - 1];
    set.e1 = e1;
    read_moduli(console, kCapitalisedPrompts, i, set);
    console.write(kCapitalisedPrompts.thickness);
    set.thickness = console.read_real();
    if (after_thickness) after_thickness(i);
    laminate.set_count = i;
  }
}

bool read_ply(Console& console, Laminate& laminate, int capacity) {
  const int number = laminate.ply_count + 1;
  console.write(kPlyPrompt, {number});
  const int set = console.read_int();
  if (set < 0) return false;
  check_ply_capacity(number, capacity);
  check_ply_set(laminate, number, set);
  console.write("enter ply angle: ");
  const Real angle = console.read_real();
  add_ply(laminate, set, angle);
  return true;
}

void layup_dialogue(Console& console, Laminate& laminate, int capacity, std::string_view heading,
                    bool stop_at_capacity) {
  console.write(heading);
  console.write("   (use negative material set number to stop)");
  while (!(stop_at_capacity && laminate.ply_count == capacity) &&
         read_ply(console, laminate, capacity)) {
  }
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
