// The laminate definition: material sets, plies bottom to top, and the face
// coordinates measured from the midplane; the two dialogues that fill them.
#ifndef CLT_LEGACY_LAMINATE_H_
#define CLT_LEGACY_LAMINATE_H_

#include <array>

#include "clt_legacy/real.h"

namespace clt_legacy {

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

// True when |(E1 - E2) / E1| < 0.001: the shear modulus is then computed, not asked.
// e1 must not be 0.
bool is_isotropic(Real e1, Real e2);
// E1 / ((nu12 + 1) * 2), the shear modulus of an isotropic material.
Real isotropic_shear_modulus(Real e1, Real nu12);

// True when the ply stiffness of `set` is positive definite, as every material's is:
// E2 > 0, G12 > 0 and nu12^2 < E1/E2 (in double). False for a value that is not a number.
bool positive_definite_stiffness(const MaterialSet& set);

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

}  // namespace clt_legacy

#endif  // CLT_LEGACY_LAMINATE_H_
