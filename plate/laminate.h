// The laminate definition: material sets, plies bottom to top, and the face
// coordinates measured from the midplane; the two dialogues that fill them.
#ifndef PLATE_LAMINATE_H_
#define PLATE_LAMINATE_H_

#include <array>
#include <functional>
#include <string_view>

#include "plate/console.h"
#include "plate/real.h"

namespace plate {

// The largest tables of any program; each program sets its own capacity below these.
constexpr int kMaxSets = 30;
constexpr int kMaxPlies = 50;
// The set table also holds one set per ply for laminates defined in code.
constexpr int kSetTableSize = kMaxPlies;

struct Capacity {
  int sets;
  int plies;
};
constexpr Capacity kPlateCapacity{10, 20};

struct MaterialSet {
  Real e1 = 0, e2 = 0, nu12 = 0, g12 = 0, thickness = 0;
};

struct Ply {
  int set = 0;     // material set number, 1-based
  Real angle = 0;  // fibre angle in degrees from the laminate x axis
};

struct Laminate {
  std::array<MaterialSet, kSetTableSize> sets{};  // set i at sets[i - 1]
  int set_count = 0;
  std::array<Ply, kMaxPlies> plies{};  // ply k at plies[k - 1], bottom ply first
  int ply_count = 0;
  // z[k - 1] is the bottom face of ply k and z[k] its top face; from the midplane once
  // the layup is complete.
  std::array<Real, kMaxPlies + 1> z{};

  const MaterialSet& set(int number) const { return sets[number - 1]; }
  const Ply& ply(int k) const { return plies[k - 1]; }
  const MaterialSet& ply_set(int k) const { return set(ply(k).set); }
  Real z_bottom(int k) const { return z[k - 1]; }
  Real z_top(int k) const { return z[k]; }
  // The ply's mid-surface, (z_top + z_bottom) / 2.
  Real z_mid(int k) const;
};

// The texts of the questions asked for a material set after its fibre modulus.
struct MaterialPrompts {
  std::string_view e2, nu12, g12, thickness;
};
extern const MaterialPrompts kLowerCasePrompts;    // "enter modulus in transverse ..."
extern const MaterialPrompts kCapitalisedPrompts;  // "Enter modulus in transverse ..."

// True when |(E1 - E2) / E1| < 0.001: the shear modulus is then computed, not asked.
// e1 must not be 0.
bool is_isotropic(Real e1, Real e2);
// E1 / ((nu12 + 1) * 2), the shear modulus of an isotropic material.
Real isotropic_shear_modulus(Real e1, Real nu12);

// Asks E2 and nu12, then G12 unless the set is isotropic (where it is computed), into
// `set`, whose E1 has been read (E1 >= 0). Refuses (InputError) a fibre modulus of 0,
// and nu12 = -1 for an isotropic set, which leave the shear modulus undefined.
void read_moduli(Console& console, const MaterialPrompts& prompts, int number, MaterialSet& set);

// Refuses (InputError) a dialogue that goes on past `capacity` sets or plies: `number`
// is the set or ply just begun with a non-negative reply.
void check_set_capacity(int number, int capacity);
void check_ply_capacity(int number, int capacity);

// Refuses (InputError) a ply whose set number names no defined material set, or a set
// whose transverse or shear modulus is 0 (its compliance would divide by zero).
void check_ply_set(const Laminate& laminate, int ply, int set);

// Appends a ply and accumulates its top face from the bottom: z(k + 1) = t + z(k).
void add_ply(Laminate& laminate, int set, Real angle);
// Measures the face coordinates from the midplane: h / 2 subtracted from every one.
void centre_faces(Laminate& laminate);

// For each ply k the first ply of its kind (the same material set and the same angle, bit
// for bit) at [k - 1]: k itself for the first of a kind. Plies of one kind have the same
// matrices, so a stacking sequence that repeats its plies needs each kind's once.
std::array<int, kMaxPlies> first_plies_of_kind(const Laminate& laminate);

// The lower-case material dialogue of the elastic and thermal programs: for set 1, 2, ...
// the lamina-type heading, the fibre modulus (a negative one ends it), read_moduli,
// `before_thickness(set)` when given, and the ply thickness.
void material_dialogue(Console& console, Laminate& laminate, int capacity,
                       const std::function<void(int)>& before_thickness = {});
// The capitalised material dialogue of the programs that stop by themselves: for set
// i = 1 .. capacity the heading (`heading`, i, ": "), "Enter modulus in fiber direction
// (-1 to stop): " (a negative modulus ends it), read_moduli, the ply thickness, and
// `after_thickness(i)` when given.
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

}  // namespace plate

#endif  // PLATE_LAMINATE_H_
