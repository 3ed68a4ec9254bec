/*
 * Reads the tables of a printed laminate report back into numbers and checks them against the
 * reference analysis. parse_report finds a table by its heading, its labels or the count of
 * numbers on a line, and separately counts the number fields in the whole text. compare checks the
 * sections that were found and adds up how many fields they should hold, so a number that no table
 * accounts for is noticed too. Mismatches are gathered as messages, and an empty list means
 * agreement.
 */
#include "tests/support/report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace laminate_tests {
namespace {

using reference::at;

// Returns the words of a line that are numbers throughout and drops the rest, so parse_report can
// tell tables apart by the count. Fortran D exponents are accepted: "2 .5000D+03 psi" gives 2 and
// 500.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream words(line);
  std::string w;
  while (words >> w) {
    for (char& c : w) {
      if (c == 'D') c = 'E';
    }
    char* stop = nullptr;
    const double v = std::strtod(w.c_str(), &stop);
    if (stop != w.c_str() && *stop == '\0') values.push_back(v);
  }
  return values;
}

// Gathers a message for each value out of tolerance instead of stopping at the first.
class Comparison {
 public:
  Comparison(double floor) : floor_(floor) {}

  void value(const std::string& what, double printed, double expected, double scale) {
    // The coarser of the two units counts, because the values may straddle a power of ten. Printed
    // 999.9 against 1000.2 has units 0.1 and 1, so half a unit is 0.5 and the difference of 0.3
    // passes.
    const double half_unit = 0.5 * std::max(last_digit_unit(printed), last_digit_unit(expected));
    const double tolerance = half_unit + 2e-5 * std::fabs(expected) + floor_ * scale;
    if (std::fabs(printed - expected) > tolerance) {
      std::ostringstream s;
      s << what << ": printed " << printed << ", reference " << expected << " (tolerance "
        << tolerance << ")";
      problems.push_back(s.str());
    }
  }

  std::vector<std::string> problems;

 private:
  // Rounding noise allowed, as a fraction of the scale given with each value.
  double floor_;
};

std::string entry(const char* what, int i, int j) {
  return std::string(what) + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
}

// The scale of the rounding noise of a strain or curvature: the terms of C N, and the
// free thermal strain (over the half thickness for a curvature).
reference::Vector6 strain_scales(const reference::Analysis& a, const reference::Vector6& loads,
                                 double free_strain) {
  reference::Vector6 scale{};
  for (int i = 1; i <= 6; ++i) {
    double s = 0;
    for (int j = 1; j <= 6; ++j) {
      // For a positive definite compliance this root bounds the size of entry (i, j), so the scale
      // does not vanish where that entry is zero.
      s += std::sqrt(std::fabs(at(a.compliance, i, i) * at(a.compliance, j, j))) *
           std::fabs(loads[static_cast<std::size_t>(j - 1)]);
    }
    s += i <= 3 ? free_strain : free_strain / (a.thickness / 2);
    scale[static_cast<std::size_t>(i - 1)] = s;
  }
  return scale;
}

}  // namespace

// The unit of the fourth significant digit, for numbers printed as .ddddE+xx: 123.4 is .1234E+03,
// so the exponent is 3 and the unit 0.1. Zero has no logarithm and returns 0.
double last_digit_unit(double printed) {
  if (printed == 0) return 0;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(printed)))) + 1;
  return std::pow(10.0, exponent - 4);
}

Report parse_report(const std::string& text) {
  Report r;
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  auto read_matrix = [&](std::size_t from, reference::Matrix6& m) {
    int row = 1;
    for (std::size_t i = from; i < lines.size() && row <= 6; ++i) {
      const std::vector<double> v = numbers(lines[i]);
      // Blank lines and column headings between the rows are passed over.
      if (v.size() != 6) continue;
      for (int j = 1; j <= 6; ++j) at(m, row, j) = v[static_cast<std::size_t>(j - 1)];
      ++row;
    }
    return row == 7;
  };
  // Matched letter for letter, including the missing space in "kappa-yy=".
  const char* labels[6] = {
      "eps-xx =", "eps-yy =", "eps-xy =", "kappa-xx =", "kappa-yy=", "kappa-xy ="};
  bool in_stresses = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.find("laminate stiffness matrix:") != std::string::npos) {
      r.has_stiffness = read_matrix(i + 1, r.stiffness);
    }
    if (l.find("laminate compliance matrix:") != std::string::npos) {
      r.has_compliance = read_matrix(i + 1, r.compliance);
    }
    for (int k = 0; k < 6; ++k) {
      const std::size_t pos = l.find(labels[k]);
      if (pos != std::string::npos) {
        // Reading starts after the label, so v[0] is its own value even when several labels share
        // a line.
        const std::vector<double> v = numbers(l.substr(pos + std::string(labels[k]).size()));
        if (!v.empty()) r.strains[static_cast<std::size_t>(k)] = v[0];
        r.has_strains = true;
      }
    }
    if (l.find("sigma-12") != std::string::npos) {
      in_stresses = true;
      continue;
    }
    const std::vector<double> v = numbers(l);
    // The first number must be the next ply in sequence: with two plies stored, only a line that
    // starts with 3 is taken.
    if (in_stresses && v.size() == 4 && v[0] == static_cast<double>(r.ply_stresses.size() + 1)) {
      r.ply_stresses.push_back({v[1], v[2], v[3]});
    }
    // A history row is known by its seven numbers alone: the time, then six creep strains and
    // curvatures.
    if (v.size() == 7) {
      std::array<double, 7> row{};
      std::copy(v.begin(), v.end(), row.begin());
      r.history.push_back(row);
    }
  }
  // Counts bare four-digit fields such as -.1234E+03; ply numbers do not match.
  static const std::regex kField(R"(-?\.\d{4}[ED][+-]\d\d)");
  r.fields = static_cast<std::size_t>(std::distance(
      std::sregex_iterator(text.begin(), text.end(), kField), std::sregex_iterator()));
  return r;
}

std::vector<std::string> compare(const Report& printed, const reference::Analysis& expected,
                                 double floor) {
  Comparison c(floor);
  if (!printed.has_stiffness) c.problems.push_back("no stiffness matrix");
  const reference::Matrix6* matrices[2] = {&expected.stiffness, &expected.compliance};
  const reference::Matrix6* shown[2] = {&printed.stiffness, &printed.compliance};
  const char* names[2] = {"stiffness", "compliance"};
  for (int m = 0; m < (printed.has_compliance ? 2 : 1); ++m) {
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        // Gives entries that are zero in theory a scale from their diagonal: with diagonals 100
        // and 4 it is 20, so noise up to 20 times the floor passes.
        const double scale = std::sqrt(std::fabs(at(*matrices[m], i, i) * at(*matrices[m], j, j)));
        c.value(entry(names[m], i, j), at(*shown[m], i, j), at(*matrices[m], i, j), scale);
      }
    }
  }
  // Fields the report should hold: both matrices, the strains and four plies make 36 + 36 + 6 + 12
  // = 90.
  std::size_t fields = printed.has_stiffness ? 36 : 0;
  if (printed.has_compliance) fields += 36;
  const reference::Vector6 strain_scale =
      strain_scales(expected, expected.resultants, expected.free_strain);
  if (printed.has_strains) {
    const char* strain_names[6] = {"eps-xx",   "eps-yy",   "eps-xy",
                                   "kappa-xx", "kappa-yy", "kappa-xy"};
    for (std::size_t i = 0; i < 6; ++i) {
      c.value(strain_names[i], printed.strains[i], expected.strains[i], strain_scale[i]);
    }
    fields += 6;
    // With unequal counts the rows cannot be paired, so only the counts are reported.
    if (printed.ply_stresses.size() != expected.ply_stresses.size()) {
      c.problems.push_back("printed " + std::to_string(printed.ply_stresses.size()) +
                           " ply lines, expected " + std::to_string(expected.ply_stresses.size()));
    } else {
      for (std::size_t k = 0; k < expected.ply_stresses.size(); ++k) {
        for (std::size_t i = 0; i < 3; ++i) {
          c.value("ply " + std::to_string(k + 1) + " stress " + std::to_string(i + 1),
                  printed.ply_stresses[k][i], expected.ply_stresses[k][i], expected.stress_terms);
        }
      }
    }
    fields += 3 * printed.ply_stresses.size();
  }
  // Entered when either side has rows, so a history missing from the report is caught as well.
  if (!printed.history.empty() || !expected.history.empty()) {
    if (printed.history.size() != expected.history.size()) {
      c.problems.push_back("printed " + std::to_string(printed.history.size()) +
                           " history rows, expected " + std::to_string(expected.history.size()));
    } else {
      // The creep strains' noise grows with the largest of them and with the elastic strains
      // they start from.
      reference::Vector6 largest{};
      for (const reference::Vector6& x : expected.history) {
        for (std::size_t i = 0; i < 6; ++i) largest[i] = std::max(largest[i], std::fabs(x[i]));
      }
      const double h = expected.thickness;
      double in_plane = 0, bending = 0;
      for (std::size_t i = 0; i < 3; ++i) {
        in_plane = std::max(in_plane, largest[i]);
        bending = std::max(bending, largest[i + 3]);
      }
      for (std::size_t row = 0; row < expected.history.size(); ++row) {
        const std::string where = "history row " + std::to_string(row + 1);
        // Scale 0 leaves the time no noise allowance beyond its printed digits and the relative
        // term.
        c.value(where + " time", printed.history[row][0], expected.times[row], 0);
        for (std::size_t i = 0; i < 6; ++i) {
          // The thickness converts between curvature and strain, so both kinds of noise add in one
          // unit. With in_plane 0.001, bending 0.002 and h = 0.5, the first part is 0.002 for a
          // strain and 0.004 for a curvature.
          const double scale =
              (i < 3 ? in_plane + bending * h : in_plane / h + bending) + 1e-3 * strain_scale[i];
          c.value(where + " X" + std::to_string(i + 1), printed.history[row][i + 1],
                  expected.history[row][i], scale);
        }
      }
    }
    fields += 7 * printed.history.size();
  }
  if (printed.fields != fields) {
    c.problems.push_back("the report holds " + std::to_string(printed.fields) +
                         " number fields, expected " + std::to_string(fields));
  }
  return c.problems;
}

}  // namespace laminate_tests
