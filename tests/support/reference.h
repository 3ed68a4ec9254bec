// Test support: an independent double-precision laminate analysis, so that whole-run
// reports can be checked against numbers that do not come from the programs' own code.
//
// The reference uses the textbook closed forms (reduced stiffnesses rotated by the
// closed-form powers of the angle's cosine and sine, A, B and D integrated through the thickness,
// thermal resultants from the rotated expansion coefficients, a double-precision Gauss-Jordan
// inverse, the creep scheme stepped in double on the report's time grid), not the programs' chain
// of single-precision matrix products.
#ifndef TESTS_SUPPORT_REFERENCE_H_
#define TESTS_SUPPORT_REFERENCE_H_

#include <array>
#include <string>
#include <vector>

namespace laminate_tests::reference {

struct Material {
  double e1, e2, nu12, g12, thickness;
  double alpha1 = 0, alpha2 = 0;
  double creep = 0;  // the creep fraction of the transverse and shear compliances
};
struct Layer {
  int set;       // 1-based
  double angle;  // degrees
};
struct Deck {
  double delta_t = 0;
  std::vector<Material> sets;
  std::vector<Layer> plies;
  std::array<double, 6> loads{};
  double relaxation_time = 0;  // 0: no creep history
};

// What a deck holds beyond the elastic replies.
struct DeckShape {
  bool temperature = false;      // a temperature difference first
  bool expansion = false;        // alpha_1, alpha_2 after the shear modulus
  bool creep_fraction = false;   // a creep fraction after the thickness
  bool relaxation_time = false;  // a relaxation time after the loads
  int set_limit = 0;             // the dialogue stops by itself after this many sets (0: never)
  int ply_limit = 0;
};

// Reads the replies of a deck (the first value of every non-blank line), in dialogue
// order; the shear modulus is computed, not read, for a set with |E1 - E2| / E1 < 0.001.
Deck parse_deck(const std::string& text, const DeckShape& shape = {});

using Matrix6 = std::array<double, 36>;  // column-major, 6 x 6: (i, j) at i - 1 + 6 (j - 1)
using Vector6 = std::array<double, 6>;

inline double& at(Matrix6& m, int i, int j) {
  return m[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
}
inline double at(const Matrix6& m, int i, int j) {
  return m[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
}

struct Analysis {
  Matrix6 stiffness{};
  Matrix6 compliance{};
  Vector6 strains{};  // eps-x, eps-y, gamma-xy, kappa-x, kappa-y, kappa-xy
  std::vector<std::array<double, 3>> ply_stresses;  // material axes, mid-surface
  // The creep history: the report's times and the creep strains and curvatures at each.
  std::vector<double> times;
  std::vector<Vector6> history;

  // What the rounding of a single-precision run scales with: the thickness, the loads
  // with the thermal resultants, the largest free thermal strain, and for each ply
  // stress the sum of the magnitudes of its terms.
  double thickness = 0;
  Vector6 resultants{};
  double free_strain = 0;
  double stress_terms = 0;
};
// Throws std::runtime_error for a laminate whose stiffness matrix is singular.
Analysis analyse(const Deck& deck);

}  // namespace laminate_tests::reference

#endif  // TESTS_SUPPORT_REFERENCE_H_
