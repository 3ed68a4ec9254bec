// Test support: the laminates whose numbers are published in textbooks, handbooks and one
// independent program (shared/validation-cases.md), each encoded once: its material sets,
// plies and loads as a deck of the dialogue programs, and every published value with the
// rounding the source prints it to. Two paths check the same table: the double-precision
// core (clt/lamination_test.cc, through clt::analyse) and the four single-precision
// programs run whole (tests/published_laminates_test.cc, through their printed reports).
//
// A value is located by a quantity and an index. The programs print the stiffness and
// compliance matrices, the midplane strains and curvatures and each ply's mid-surface
// stresses in material axes; the rest (a ply's reduced stiffness, stresses at a ply's
// faces, thermal forces, engineering constants) only the core gives, so only the core path
// checks them. Ply stresses at the mid-surface that a source gives at the faces are the
// mean of the two faces (stress is linear through a ply), with the mean of their rounding.
#ifndef TESTS_SUPPORT_PUBLISHED_LAMINATES_H_
#define TESTS_SUPPORT_PUBLISHED_LAMINATES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/reference.h"

namespace laminate_tests::published {

// A published number and its rounding.
struct Published {
  double value;
  double half_unit;  // half a unit of the last published digit
};

// `text` as the source prints it, times `scale` (the source's factor, such as 10^3). A zero
// or a whole number printed among decimals is written with its neighbours' decimals.
Published published(const std::string& text, double scale = 1);

// The mean of two published values, with the mean of their roundings.
Published mean(const Published& a, const Published& b);

enum class Quantity {
  // Printed by the programs and given by the core.
  kStiffness,   // [A B; B D], 6 x 6 column-major: (i, j) at i - 1 + 6 (j - 1)
  kCompliance,  // its inverse, likewise
  kStrain,      // eps-x, eps-y, gamma-xy, kappa-x, kappa-y, kappa-xy: 0-5
  kStress,      // material axes at the mid-surface: 3 (ply - 1) + component
  // Given by the core only.
  kPlyStiffness,     // Q-bar of a ply: 9 (ply - 1) + 3 (i - 1) + (j - 1)
  kBottomStress12,   // material axes at the bottom face: 3 (ply - 1) + component
  kTopStress12,      // material axes at the top face
  kBottomStressXy,   // laminate axes at the bottom face
  kTopStressXy,      // laminate axes at the top face
  kThermalForce,     // N_T / delta T: 0-2
  kConstant,         // Ex, Ey, Gxy, nu_xy, nu_yx, Efx, Efy: 0-6
  kMembraneConstant  // from A alone, with no bending coupling: Ex, Ey, nu_xy: 0-2
};

// Whether the programs' reports print a quantity.
bool printed_by_programs(Quantity q);

struct Check {
  std::string label;
  Quantity quantity;
  std::size_t index;
  Published expected;
  // Why the source's value is not what lamination theory gives from the source's own
  // inputs, for the few that are not; such a value is held, to the same published
  // rounding, to the independent double-precision analysis of the same laminate instead,
  // and must still differ from the source (so that the mark cannot outlive its reason).
  std::string not_reproduced = {};
  // For a value that the source gives less exactly than its printed digits claim (read
  // off a figure, or a unit off in its last digit): how far from it the double-precision
  // analysis may lie instead of its rounding, and why (0: its rounding). The programs'
  // printed four digits are held to the rounding all the same.
  double inexact_within = 0;
  std::string inexact = {};
};

struct PublishedCase {
  const char* name;
  const char* source;
  reference::Deck deck;
  std::vector<Check> checks;
  bool thermal = false;  // of the programs, thermlam only
};

// Every published laminate, in a fixed order.
const std::vector<PublishedCase>& cases();

// The case called `name`; throws std::out_of_range for an unknown name.
const PublishedCase& find_case(const std::string& name);

// The total thickness of a deck's plies.
double thickness(const reference::Deck& deck);

}  // namespace laminate_tests::published

#endif  // TESTS_SUPPORT_PUBLISHED_LAMINATES_H_
