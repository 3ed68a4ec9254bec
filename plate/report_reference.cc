/*
 * Recomputes a laminate from its input deck in double precision and reads a printed report back
 * into numbers, so that the two can be compared. parse_deck turns the replies into material sets,
 * plies and loads; analyse sums the plies into a 6 x 6 stiffness, inverts it, and goes from loads
 * to strains to ply stresses. parse_report fills the same quantities from the text, and compare
 * lists the values that differ. Both sides hold their matrices column by column, so compare can
 * walk them index by index. Nothing is kept between calls, and bad decks or singular laminates end
 * in std::runtime_error.
 */
#include "plate/report_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace clt::reference {
namespace {

constexpr double kPi = 3.14159265358979323846;

using M3 = std::array<double, 9>;  // column-major

// Indices count from 1 and columns are contiguous: (2, 3) is element 1 + 3 * 2 = 7.
double& el(M3& m, int i, int j) { return m[static_cast<std::size_t>(i - 1 + 3 * (j - 1))]; }
// The same for 6 x 6: (4, 1) is element 3 and (1, 4) is element 18.
double& el6(std::array<double, 36>& m, int i, int j) {
  return m[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
}

// Plane-stress stiffness in ply axes, rotated by the closed forms. At 0 degrees c2 = 1 and s2 = 0,
// which leaves q11, q22, q12 and q66 in place; at 90 degrees q11 and q22 change places.
M3 q_bar(const Material& m, double angle) {
  // Reciprocity, nu12 / e1 = nu21 / e2; e1 must not be zero.
  const double nu21 = m.nu12 * m.e2 / m.e1;
  const double d = 1 - m.nu12 * nu21;
  const double q11 = m.e1 / d, q22 = m.e2 / d, q12 = m.nu12 * m.e2 / d, q66 = m.g12;
  const double th = angle * kPi / 180;
  const double c = std::cos(th), s = std::sin(th);
  const double c2 = c * c, s2 = s * s;
  M3 q{};
  el(q, 1, 1) = q11 * c2 * c2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s2 * s2;
  el(q, 2, 2) = q11 * s2 * s2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c2 * c2;
  el(q, 1, 2) = el(q, 2, 1) = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s2 * s2 + c2 * c2);
  // The shear coupling terms are odd in s, so they change sign with the angle: equal plies at +20
  // and -20 cancel in the in-plane block.
  el(q, 1, 3) = el(q, 3, 1) =
      (q11 - q12 - 2 * q66) * s * c2 * c + (q12 - q22 + 2 * q66) * s2 * s * c;
  el(q, 2, 3) = el(q, 3, 2) =
      (q11 - q12 - 2 * q66) * s2 * s * c + (q12 - q22 + 2 * q66) * s * c2 * c;
  el(q, 3, 3) = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s2 * s2 + c2 * c2);
  return q;
}

// Free thermal expansion in laminate axes, engineering shear.
std::array<double, 3> alpha_bar(const Material& m, double angle) {
  const double th = angle * kPi / 180;
  const double c = std::cos(th), s = std::sin(th);
  // The factor 2 gives engineering shear, which is what the third column of q_bar multiplies.
  return {c * c * m.alpha1 + s * s * m.alpha2, s * s * m.alpha1 + c * c * m.alpha2,
          2 * c * s * (m.alpha1 - m.alpha2)};
}

// Inverse by Gauss-Jordan with partial pivoting in double.
std::array<double, 36> inverse6(std::array<double, 36> a) {
  std::array<double, 36> inv{};
  // inv starts as the identity and receives every row operation applied to a, so it is the inverse
  // once a has become the identity.
  for (int i = 1; i <= 6; ++i) el6(inv, i, i) = 1;
  for (int k = 1; k <= 6; ++k) {
    int p = k;
    for (int i = k + 1; i <= 6; ++i) {
      if (std::fabs(el6(a, i, k)) > std::fabs(el6(a, p, k))) p = i;
    }
    // The pivot is the largest entry left in the column, so zero here means that no row can
    // eliminate it.
    if (el6(a, p, k) == 0) throw std::runtime_error("reference: singular laminate");
    for (int j = 1; j <= 6; ++j) {
      std::swap(el6(a, p, j), el6(a, k, j));
      std::swap(el6(inv, p, j), el6(inv, k, j));
    }
    // Taken before the loop, which overwrites the pivot itself at j = k.
    const double r = 1 / el6(a, k, k);
    for (int j = 1; j <= 6; ++j) {
      el6(a, k, j) *= r;
      el6(inv, k, j) *= r;
    }
    for (int i = 1; i <= 6; ++i) {
      if (i == k) continue;
      // Copied first, because the inner loop clears this entry when j reaches k.
      const double f = el6(a, i, k);
      for (int j = 1; j <= 6; ++j) {
        el6(a, i, j) -= f * el6(a, k, j);
        el6(inv, i, j) -= f * el6(inv, k, j);
      }
    }
  }
  return inv;
}

// The value ends at a blank, tab, comma or slash, so "1.5D3, note" gives 1500. The line must hold
// something other than blanks, which parse_deck ensures; one that begins with a comma yields an
// empty token and throws.
double first_value(const std::string& line) {
  std::size_t start = line.find_first_not_of(" \t");
  std::size_t end = line.find_first_of(" \t,/", start);
  std::string token =
      line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // strtod does not read a D exponent.
  for (char& c : token) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  char* stop = nullptr;
  const double v = std::strtod(token.c_str(), &stop);
  if (stop == token.c_str() || *stop != '\0') throw std::runtime_error("deck: bad value " + token);
  return v;
}

// Keeps the words that are numbers from end to end and drops the rest without an error, so callers
// recognise a table row by how many values come back.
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

}  // namespace

RowMatrix6 inverse(RowMatrix6 a) {
  std::array<double, 36> m;
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j)
      el6(m, i, j) = a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  }
  const std::array<double, 36> inv = inverse6(m);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] =
          inv[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
    }
  }
  return a;
}

std::string read_file(const std::string& path) {
  // Binary mode keeps line ends as they are in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Deck parse_deck(const std::string& text, const DeckShape& shape) {
  std::vector<double> replies;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    replies.push_back(first_value(line));
  }
  // Replies are consumed strictly in dialogue order, so one take too many or too few shifts every
  // value after it.
  std::size_t next = 0;
  auto take = [&] {
    if (next >= replies.size()) throw std::runtime_error("deck: too few replies");
    return replies[next++];
  };
  Deck deck;
  if (shape.temperature) deck.delta_t = take();
  // With a limit, no terminator is read: after the last allowed set the next reply is already the
  // first ply's set number.
  while (shape.set_limit == 0 || static_cast<int>(deck.sets.size()) < shape.set_limit) {
    Material m{};
    m.e1 = take();
    // The terminator stands alone, so it must be tested before the rest of the set is taken.
    if (m.e1 < 0) break;
    m.e2 = take();
    m.nu12 = take();
    // For E1 = 10000, E2 = 9995 and nu12 = 0.3 the ratio is 0.0005, so G = 10000 / 2.6 = 3846 and
    // no reply is consumed.
    m.g12 = std::fabs((m.e1 - m.e2) / m.e1) < 0.001 ? m.e1 / (2 * (1 + m.nu12)) : take();
    if (shape.expansion) {
      m.alpha1 = take();
      m.alpha2 = take();
    }
    m.thickness = take();
    // Read and dropped, only to keep the following replies aligned.
    if (shape.creep_fraction) take();
    deck.sets.push_back(m);
  }
  while (shape.ply_limit == 0 || static_cast<int>(deck.plies.size()) < shape.ply_limit) {
    const int set = static_cast<int>(take());
    if (set < 0) break;
    deck.plies.push_back(Layer{set, take()});
  }
  for (double& load : deck.loads) load = take();
  return deck;
}

// Each ply's set number must lie between 1 and the number of sets.
Analysis analyse(const Deck& deck) {
  double h = 0;
  for (const Layer& p : deck.plies) h += deck.sets[static_cast<std::size_t>(p.set - 1)].thickness;
  // Ply interfaces measured from the mid-plane, one more than there are plies. Plies of 1.5 and
  // 1.0 give h = 2.5 and z = -1.25, 0.25, 1.25.
  std::vector<double> z{-h / 2};
  for (const Layer& p : deck.plies)
    z.push_back(z.back() + deck.sets[static_cast<std::size_t>(p.set - 1)].thickness);

  Analysis a{};
  std::array<double, 6> thermal{};
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    const Material& m = deck.sets[static_cast<std::size_t>(deck.plies[k].set - 1)];
    M3 q = q_bar(m, deck.plies[k].angle);
    const auto ab = alpha_bar(m, deck.plies[k].angle);
    // Integrals of 1, z and z squared over the ply. From -1.25 to 0.25 they are 1.5, -0.75 and
    // 0.65625.
    const double w1 = z[k + 1] - z[k];
    const double w2 = (z[k + 1] * z[k + 1] - z[k] * z[k]) / 2;
    const double w3 = (std::pow(z[k + 1], 3) - std::pow(z[k], 3)) / 3;
    for (int i = 1; i <= 3; ++i) {
      double qa = 0;
      for (int j = 1; j <= 3; ++j) {
        el6(a.stiffness, i, j) += el(q, i, j) * w1;
        el6(a.stiffness, i + 3, j) += el(q, i, j) * w2;
        el6(a.stiffness, i, j + 3) += el(q, i, j) * w2;
        el6(a.stiffness, i + 3, j + 3) += el(q, i, j) * w3;
        qa += el(q, i, j) * ab[static_cast<std::size_t>(j - 1)];
      }
      // Force and moment the ply would need to suppress its free expansion; elements 3 to 5 are
      // the moments.
      thermal[static_cast<std::size_t>(i - 1)] += qa * deck.delta_t * w1;
      thermal[static_cast<std::size_t>(i + 2)] += qa * deck.delta_t * w2;
    }
  }
  // A deck without plies leaves the stiffness zero and throws here.
  a.compliance = inverse6(a.stiffness);
  for (int i = 1; i <= 6; ++i) {
    double e = 0;
    for (int j = 1; j <= 6; ++j) {
      const auto jj = static_cast<std::size_t>(j - 1);
      // Thermal resultants join the applied loads, so the strains are total strains; the free
      // expansion has to be subtracted again before stresses are formed.
      e += el6(a.compliance, i, j) * (deck.loads[jj] + thermal[jj]);
    }
    a.strains[static_cast<std::size_t>(i - 1)] = e;
  }
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    const Material& m = deck.sets[static_cast<std::size_t>(deck.plies[k].set - 1)];
    M3 q = q_bar(m, deck.plies[k].angle);
    const auto ab = alpha_bar(m, deck.plies[k].angle);
    const double zm = (z[k] + z[k + 1]) / 2;
    std::array<double, 3> sxy{};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        const auto jj = static_cast<std::size_t>(j - 1);
        // With a single unloaded ply the strain equals ab * delta_t, and the stress vanishes apart
        // from rounding.
        sxy[static_cast<std::size_t>(i - 1)] +=
            el(q, i, j) * (a.strains[jj] + zm * a.strains[jj + 3] - ab[jj] * deck.delta_t);
      }
    }
    const double th = deck.plies[k].angle * kPi / 180;
    const double c = std::cos(th), s = std::sin(th);
    a.ply_stresses.push_back({c * c * sxy[0] + s * s * sxy[1] + 2 * c * s * sxy[2],
                              s * s * sxy[0] + c * c * sxy[1] - 2 * c * s * sxy[2],
                              -c * s * sxy[0] + c * s * sxy[1] + (c * c - s * s) * sxy[2]});
  }
  return a;
}

Report parse_report(const std::string& text) {
  Report r;
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Otherwise a blank line ending in a carriage return would not count as empty and would close
    // the stress table.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Takes the next six lines that hold exactly six numbers and passes over headings and blanks
  // between them.
  auto read_matrix = [&](std::size_t from, std::array<double, 36>& m) {
    int row = 1;
    for (std::size_t i = from; i < lines.size() && row <= 6; ++i) {
      const std::vector<double> v = numbers(lines[i]);
      if (v.size() != 6) continue;
      for (int j = 1; j <= 6; ++j) el6(m, row, j) = v[static_cast<std::size_t>(j - 1)];
      ++row;
    }
  };
  // Matched character for character with the printed text, including the missing blank in
  // "kappa-yy=".
  const char* labels[6] = {
      "eps-xx =", "eps-yy =", "eps-xy =", "kappa-xx =", "kappa-yy=", "kappa-xy ="};
  bool in_stresses = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.find("laminate stiffness matrix:") != std::string::npos) read_matrix(i + 1, r.stiffness);
    if (l.find("laminate compliance matrix:") != std::string::npos) {
      read_matrix(i + 1, r.compliance);
      r.has_compliance = true;
    }
    for (int k = 0; k < 6; ++k) {
      const std::size_t pos = l.find(labels[k]);
      if (pos != std::string::npos) {
        r.strains[static_cast<std::size_t>(k)] =
            numbers(l.substr(pos + std::string(labels[k]).size()))[0];
        r.has_strains = true;
      }
    }
    if (l.find("sigma-12") != std::string::npos) {
      in_stresses = true;
      // The heading is neither a row nor empty, so falling through would close the table at once.
      continue;
    }
    if (in_stresses) {
      const std::vector<double> v = numbers(l);
      // The ply number is dropped. Blank lines are allowed within the table; any other line ends
      // it.
      if (v.size() == 4)
        r.ply_stresses.push_back({v[1], v[2], v[3]});
      else if (!l.empty())
        in_stresses = false;
    }
  }
  return r;
}

std::vector<std::string> compare(const Report& printed, const Analysis& expected, double relative,
                                 double floor) {
  std::vector<std::string> bad;
  auto check_group = [&](const std::string& what, const double* p, const double* e, std::size_t n) {
    // The floor is tied to the largest reference value, so entries that are zero in theory may
    // print as rounding noise. With the defaults and a largest value of 1e5, an expected 0 may be
    // off by 1 and an expected 200 by 1.2.
    double scale = 0;
    for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(e[i]));
    for (std::size_t i = 0; i < n; ++i) {
      if (std::fabs(p[i] - e[i]) > relative * std::fabs(e[i]) + floor * scale) {
        std::ostringstream s;
        s << what << " value " << i << ": printed " << p[i] << ", reference " << e[i];
        bad.push_back(s.str());
      }
    }
  };
  check_group("stiffness", printed.stiffness.data(), expected.stiffness.data(), 36);
  // A section the report lacks is still all zeros in Report, so the flag keeps it from being
  // compared.
  if (printed.has_compliance) {
    check_group("compliance", printed.compliance.data(), expected.compliance.data(), 36);
  }
  if (printed.has_strains)
    check_group("strains", printed.strains.data(), expected.strains.data(), 6);
  // With unequal counts the values would pair up wrongly, so only the counts are reported.
  if (printed.ply_stresses.size() != expected.ply_stresses.size()) {
    bad.push_back("printed " + std::to_string(printed.ply_stresses.size()) +
                  " ply lines, expected " + std::to_string(expected.ply_stresses.size()));
  } else {
    // Flattened to three values a ply, so all plies share one scale; value 7 is stress 2 of ply 3.
    std::vector<double> p, e;
    for (const auto& s : printed.ply_stresses) p.insert(p.end(), s.begin(), s.end());
    for (const auto& s : expected.ply_stresses) e.insert(e.end(), s.begin(), s.end());
    check_group("ply stresses", p.data(), e.data(), p.size());
  }
  return bad;
}

}  // namespace clt::reference
