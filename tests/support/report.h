// Test support: the numbers of a printed report, and their comparison with the
// independent analysis (reference.h).
#ifndef TESTS_SUPPORT_REPORT_H_
#define TESTS_SUPPORT_REPORT_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/reference.h"

namespace laminate_tests {

// The numbers of a printed report (E and D exponents alike), found by their headings and
// labels. A matrix is read from the first six lines of six numbers after its heading; a
// stress line is a line of four numbers after the stress heading whose first is the next
// ply's number (the library's reports may stand between two of them); a creep history
// row is a line of seven numbers.
struct Report {
  reference::Matrix6 stiffness{};  // column-major
  reference::Matrix6 compliance{};
  reference::Vector6 strains{};
  std::vector<std::array<double, 3>> ply_stresses;
  std::vector<std::array<double, 7>> history;  // time, then the six creep strains
  bool has_stiffness = false;
  bool has_compliance = false;
  bool has_strains = false;
  std::size_t fields = 0;  // every .ddddE+ee (or D) field of the report
};
Report parse_report(const std::string& text);

// One unit of the last digit of a value printed as .dddd x 10^e (0 for 0).
double last_digit_unit(double printed);

// Every printed value against the reference: within half a unit of its fourth digit
// (the printed rounding) and 2e-5 of itself (single precision), plus `floor` times the
// scale that the value's rounding noise grows with: sqrt(|M_ii M_jj|) for a matrix entry,
// the loads through the compliance (and the free thermal strain) for a strain, the
// largest sum of term magnitudes for a ply stress. The report must hold exactly the
// fields of what it shows. Returns one line per disagreement, naming the value; empty
// when all agree.
std::vector<std::string> compare(const Report& printed, const reference::Analysis& expected,
                                 double floor = 2e-6);

}  // namespace laminate_tests

#endif  // TESTS_SUPPORT_REPORT_H_
