// Test support: an independent double-precision laminate analysis and a reader of the
// printed reports, so that whole-run reports can be checked against numbers that do not
// come from the programs' own code.
//
// The reference uses the textbook closed forms (reduced stiffnesses rotated with the
// exact pi, A, B and D integrated through the thickness, a double-precision solve), not
// the programs' chain of single-precision matrix products.
#ifndef PLATE_REPORT_REFERENCE_H_
#define PLATE_REPORT_REFERENCE_H_

#include <array>
#include <string>
#include <vector>

namespace clt::reference {

struct Material {
  double e1, e2, nu12, g12, thickness;
  double alpha1 = 0, alpha2 = 0;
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
};

// What a deck holds beyond the elastic replies.
struct DeckShape {
  bool temperature = false;     // a temperature difference first
  bool expansion = false;       // alpha_1, alpha_2 after the shear modulus
  bool creep_fraction = false;  // a creep fraction after the thickness
  int set_limit = 0;            // the dialogue stops by itself after this many sets (0: never)
  int ply_limit = 0;
};

// Reads the replies of a deck (the first value of every non-blank line), in dialogue
// order; the shear modulus is computed, not read, for a set with |E1 - E2| / E1 < 0.001.
Deck parse_deck(const std::string& text, const DeckShape& shape = {});

struct Analysis {
  std::array<double, 36> stiffness;  // column-major, 6 x 6
  std::array<double, 36> compliance;
  std::array<double, 6> strains;  // eps-x, eps-y, gamma-xy, kappa-x, kappa-y, kappa-xy
  std::vector<std::array<double, 3>> ply_stresses;  // material axes, mid-surface
};
Analysis analyse(const Deck& deck);

// The numbers of a printed report (E and D exponents alike).
struct Report {
  std::array<double, 36> stiffness{};  // column-major
  std::array<double, 36> compliance{};
  std::array<double, 6> strains{};
  std::vector<std::array<double, 3>> ply_stresses;
  bool has_compliance = false;
  bool has_strains = false;
};
Report parse_report(const std::string& text);

// Every printed value within rounding of the reference: |p - r| <= relative |r| +
// floor * (largest |r| of its group). Returns one line per value out of tolerance,
// naming it; empty when all agree.
std::vector<std::string> compare(const Report& printed, const Analysis& expected,
                                 double relative = 1e-3, double floor = 1e-5);

std::string read_file(const std::string& path);

// The inverse of a 6 x 6 matrix given row by row, by Gauss-Jordan elimination with partial
// pivoting in double. Throws std::runtime_error for a singular matrix.
using RowMatrix6 = std::array<std::array<double, 6>, 6>;
RowMatrix6 inverse(RowMatrix6 a);

}  // namespace clt::reference

#endif  // PLATE_REPORT_REFERENCE_H_
