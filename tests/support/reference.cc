/*
 * Reads a dialogue deck into materials, plies and loads, and works out in double precision how
 * that laminate responds. parse_deck deals the replies out in dialogue order. analyse stacks the
 * plies from z = -h/2 to h/2, sums their stiffness and thermal resultants, inverts the stiffness
 * and gets the laminate strains before it returns to each ply for its stresses. The creep history
 * comes last, because it starts from the strains and compliance already stored in the Analysis.
 * Matrix helpers take 1-based rows and columns, and a ply's set number is 1-based too.
 */
#include "tests/support/reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace laminate_tests::reference {
namespace {

// Degrees to radians with the programs' own constant for pi, 3.14159: a 90-degree ply
// then keeps a coupling of about 1e-6 of its stiffness, which the reports print.
constexpr double kPi = 3.14159;

using M3 = std::array<double, 9>;  // column-major

double& el(M3& m, int i, int j) { return m[static_cast<std::size_t>(i - 1 + 3 * (j - 1))]; }
double& el6(std::array<double, 36>& m, int i, int j) {
  return m[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
}

// Plane-stress stiffness of a ply in laminate axes, acting on engineering shear strain. nu21
// follows from the symmetry of the compliance: E1 = 100, E2 = 10 and nu12 = 0.3 give nu21 = 0.03,
// d = 0.991 and q11 = 100.9. At angle 0 the sine is exactly 0, so the result is the stiffness in
// material axes, which creep_history relies on.
M3 q_bar(const Material& m, double angle) {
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
  // The factor 2 makes the shear an engineering strain, to match the third column of q_bar; at 45
  // degrees it comes to alpha1 - alpha2.
  return {c * c * m.alpha1 + s * s * m.alpha2, s * s * m.alpha1 + c * c * m.alpha2,
          2 * c * s * (m.alpha1 - m.alpha2)};
}

// Inverse by Gauss-Jordan with partial pivoting in double.
std::array<double, 36> inverse6(std::array<double, 36> a) {
  std::array<double, 36> inv{};
  for (int i = 1; i <= 6; ++i) el6(inv, i, i) = 1;
  for (int k = 1; k <= 6; ++k) {
    int p = k;
    for (int i = k + 1; i <= 6; ++i) {
      if (std::fabs(el6(a, i, k)) > std::fabs(el6(a, p, k))) p = i;
    }
    // The pivot is the largest entry left in its column, so a zero here means that no row swap can
    // help. A deck without plies ends here too, since its stiffness is all zero.
    if (el6(a, p, k) == 0) throw std::runtime_error("reference: singular laminate");
    for (int j = 1; j <= 6; ++j) {
      std::swap(el6(a, p, j), el6(a, k, j));
      std::swap(el6(inv, p, j), el6(inv, k, j));
    }
    // Copied before the loop, which overwrites the pivot itself with 1 at j = k; f below is held
    // for the same reason.
    const double r = 1 / el6(a, k, k);
    for (int j = 1; j <= 6; ++j) {
      el6(a, k, j) *= r;
      el6(inv, k, j) *= r;
    }
    for (int i = 1; i <= 6; ++i) {
      // Eliminating the pivot row with itself would wipe it out.
      if (i == k) continue;
      const double f = el6(a, i, k);
      for (int j = 1; j <= 6; ++j) {
        el6(a, i, j) -= f * el6(a, k, j);
        el6(inv, i, j) -= f * el6(inv, k, j);
      }
    }
  }
  return inv;
}

// The value ends at a blank, tab, comma or slash, and a Fortran D exponent is turned into e for
// strtod: "1.5D3, note" gives 1500. The caller must have skipped blank lines. A token that is not
// a number to its last character throws.
double first_value(const std::string& line) {
  std::size_t start = line.find_first_not_of(" \t");
  std::size_t end = line.find_first_of(" \t,/", start);
  std::string token =
      line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (char& c : token) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  char* stop = nullptr;
  const double v = std::strtod(token.c_str(), &stop);
  if (stop == token.c_str() || *stop != '\0') throw std::runtime_error("deck: bad value " + token);
  return v;
}

// A stress (shear_factor 2) or an engineering strain (shear_factor 1) from laminate to
// material axes; with -angle, back again (for a stress).
std::array<double, 3> to_material_axes(double angle, const std::array<double, 3>& v,
                                       double shear_factor) {
  const double th = angle * kPi / 180;
  const double c = std::cos(th), s = std::sin(th);
  const double c2 = c * c, s2 = s * s, cs = c * s;
  // Engineering shear is twice the tensor shear, so the factor 2 moves between the shear column
  // and the shear row. At 45 degrees {100, 0, 0} becomes {50, 50, -50} as a stress and {50, 50,
  // -100} as a strain.
  return {c2 * v[0] + s2 * v[1] + shear_factor * cs * v[2],
          s2 * v[0] + c2 * v[1] - shear_factor * cs * v[2],
          -2 / shear_factor * cs * v[0] + 2 / shear_factor * cs * v[1] + (c2 - s2) * v[2]};
}

// The creep scheme: in each ply's material axes, the transverse and shear creep strains
// relax towards the creep fraction of the strains that the present stresses cause, with
// the factor exp(-dt / tau) over each step; the stresses that the creep strains would
// carry, integrated through the thickness, give the creep strains and curvatures of the
// laminate through its compliance. The time grid is the report's: from tau / 100 up to
// 100 tau by factors of 10^(1/4), each time rounded to single precision as printed.
void creep_history(const Deck& deck, const std::vector<double>& z, Analysis& a) {
  struct Ply {
    M3 q;  // material axes
    const Material* m;
    double angle, z_mid, dz;
  };
  std::vector<Ply> plies;
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    const Material& m = deck.sets[static_cast<std::size_t>(deck.plies[k].set - 1)];
    plies.push_back({q_bar(m, 0), &m, deck.plies[k].angle, (z[k] + z[k + 1]) / 2, z[k + 1] - z[k]});
  }
  auto times3 = [](M3& q, const std::array<double, 3>& v) {
    std::array<double, 3> out{};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        out[static_cast<std::size_t>(i - 1)] += el(q, i, j) * v[static_cast<std::size_t>(j - 1)];
    }
    return out;
  };
  auto at_surface = [](const std::array<double, 6>& x, double zm) {
    return std::array<double, 3>{x[0] + zm * x[3], x[1] + zm * x[4], x[2] + zm * x[5]};
  };
  const float tau = static_cast<float>(deck.relaxation_time);
  // Without this return, a tau so small that tau / 100 rounds to zero would keep t at zero and the
  // loop would never end.
  if (static_cast<float>(tau / 100.0) <= 0) return;  // no grid: the run is refused
  std::vector<std::array<double, 3>> creep(plies.size(), {0, 0, 0});
  std::array<double, 6> x{};
  double t_prev = 0;
  // The range spans a factor of 10^4, or 16 steps, so there are 17 times unless rounding carries
  // the last one past 100 tau. The row count thus depends on stepping t in float.
  for (float t = static_cast<float>(tau / 100.0); 100.0 * tau >= t;
       t = static_cast<float>(double(t) * double(1.7782794f))) {
    const double f = std::exp(-(t - t_prev) / deck.relaxation_time);
    std::array<double, 6> resultants{};
    for (std::size_t k = 0; k < plies.size(); ++k) {
      Ply& p = plies[k];
      const auto e12 = to_material_axes(p.angle, at_surface(a.strains, p.z_mid), 1);
      const auto x12 = to_material_axes(p.angle, at_surface(x, p.z_mid), 1);
      std::array<double, 3>& y = creep[k];
      // Stress from the elastic and laminate creep strains less the ply's own creep strain, with x
      // and y still from the previous step. In the first step both are zero, so this is the stress
      // of the elastic strains alone.
      const auto sigma =
          times3(p.q, {e12[0] + x12[0] - y[0], e12[1] + x12[1] - y[1], e12[2] + x12[2] - y[2]});
      // y[0] stays zero: there is no creep along the fibres. With sigma 20, creep 0.5 and E2 =
      // 10000 the target is 0.001, and the first step, where f = exp(-0.01), covers about 1% of
      // it.
      y[1] = (1 - f) * sigma[1] * p.m->creep / p.m->e2 + f * y[1];
      y[2] = (1 - f) * sigma[2] * p.m->creep / p.m->g12 + f * y[2];
      const auto carried = to_material_axes(-p.angle, times3(p.q, y), 2);
      for (std::size_t i = 0; i < 3; ++i) {
        resultants[i] += carried[i] * p.dz;
        // The creep strain is uniform within a ply, so its moment is simply the force times the
        // mid-height.
        resultants[i + 3] += carried[i] * p.dz * p.z_mid;
      }
    }
    std::array<double, 6> next{};
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        next[static_cast<std::size_t>(i - 1)] +=
            el6(a.compliance, i, j) * resultants[static_cast<std::size_t>(j - 1)];
      }
    }
    // Replaced only after the ply loop, so that all plies of a step see the same laminate strains.
    x = next;
    a.times.push_back(t);
    a.history.push_back(x);
    t_prev = t;
  }
}

}  // namespace

// Gathers one number per non-blank line, then hands them out in sequence. Running out of replies
// throws; replies left over at the end are ignored.
Deck parse_deck(const std::string& text, const DeckShape& shape) {
  std::vector<double> replies;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    replies.push_back(first_value(line));
  }
  std::size_t next = 0;
  auto take = [&] {
    if (next >= replies.size()) throw std::runtime_error("deck: too few replies");
    return replies[next++];
  };
  Deck deck;
  if (shape.temperature) deck.delta_t = take();
  // A set limit ends the list without a terminator: with a limit of 2, the reply after the second
  // set is already the first ply's set number. A negative E1 ends the list earlier. The ply loop
  // works likewise.
  while (shape.set_limit == 0 || static_cast<int>(deck.sets.size()) < shape.set_limit) {
    Material m{};
    m.e1 = take();
    if (m.e1 < 0) break;
    m.e2 = take();
    m.nu12 = take();
    // take() runs only for a set that is not isotropic. A shear modulus given for E1 = E2 would be
    // read as the next reply and shift all that follow.
    m.g12 = std::fabs((m.e1 - m.e2) / m.e1) < 0.001 ? m.e1 / (2 * (1 + m.nu12)) : take();
    if (shape.expansion) {
      m.alpha1 = take();
      m.alpha2 = take();
    }
    m.thickness = take();
    if (shape.creep_fraction) m.creep = take();
    deck.sets.push_back(m);
  }
  while (shape.ply_limit == 0 || static_cast<int>(deck.plies.size()) < shape.ply_limit) {
    const int set = static_cast<int>(take());
    if (set < 0) break;
    deck.plies.push_back(Layer{set, take()});
  }
  for (double& load : deck.loads) load = take();
  // A deck that ends at the relaxation-time prompt has no history.
  if (shape.relaxation_time && next < replies.size()) deck.relaxation_time = take();
  return deck;
}

Analysis analyse(const Deck& deck) {
  double h = 0;
  // at() throws for set number 0 or one past the last set. This loop visits every ply first, so
  // the unchecked indexing further down can rely on it.
  for (const Layer& p : deck.plies)
    h += deck.sets.at(static_cast<std::size_t>(p.set - 1)).thickness;
  // Ply faces, one more than there are plies: two plies of 0.25 give -0.25, 0, 0.25.
  std::vector<double> z{-h / 2};
  for (const Layer& p : deck.plies)
    z.push_back(z.back() + deck.sets[static_cast<std::size_t>(p.set - 1)].thickness);

  Analysis a{};
  a.thickness = h;
  std::array<double, 6> thermal{};
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    const Material& m = deck.sets[static_cast<std::size_t>(deck.plies[k].set - 1)];
    M3 q = q_bar(m, deck.plies[k].angle);
    const auto ab = alpha_bar(m, deck.plies[k].angle);
    // Integrals of 1, z and z^2 over the ply, which weight A, B and D. A ply from 0 to 0.25 gives
    // 0.25, 0.03125 and 0.00521; its mirror image has the opposite w2, so B cancels in a symmetric
    // laminate.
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
      thermal[static_cast<std::size_t>(i - 1)] += qa * deck.delta_t * w1;
      thermal[static_cast<std::size_t>(i + 2)] += qa * deck.delta_t * w2;
      a.free_strain =
          std::max(a.free_strain, std::fabs(ab[static_cast<std::size_t>(i - 1)] * deck.delta_t));
    }
  }
  a.compliance = inverse6(a.stiffness);
  // The thermal resultants act as extra loads, so the stresses below must take the free expansion
  // off again. A single unloaded ply then strains by alpha times delta_t and carries no stress, up
  // to rounding.
  for (std::size_t j = 0; j < 6; ++j) a.resultants[j] = deck.loads[j] + thermal[j];
  for (int i = 1; i <= 6; ++i) {
    double e = 0;
    for (int j = 1; j <= 6; ++j)
      e += el6(a.compliance, i, j) * a.resultants[static_cast<std::size_t>(j - 1)];
    a.strains[static_cast<std::size_t>(i - 1)] = e;
  }
  for (std::size_t k = 0; k < deck.plies.size(); ++k) {
    const Material& m = deck.sets[static_cast<std::size_t>(deck.plies[k].set - 1)];
    M3 q = q_bar(m, deck.plies[k].angle);
    const auto ab = alpha_bar(m, deck.plies[k].angle);
    const double zm = (z[k] + z[k + 1]) / 2;
    std::array<double, 3> sxy{};
    for (int i = 1; i <= 3; ++i) {
      double terms = 0;
      for (int j = 1; j <= 3; ++j) {
        const auto jj = static_cast<std::size_t>(j - 1);
        sxy[static_cast<std::size_t>(i - 1)] +=
            el(q, i, j) * (a.strains[jj] + zm * a.strains[jj + 3] - ab[jj] * deck.delta_t);
        // Magnitudes are summed without their signs, because rounding noise follows the size of
        // the terms even where they cancel to a small stress.
        terms +=
            std::fabs(el(q, i, j)) * (std::fabs(a.strains[jj]) + std::fabs(zm * a.strains[jj + 3]) +
                                      std::fabs(ab[jj] * deck.delta_t));
      }
      a.stress_terms = std::max(a.stress_terms, terms);
    }
    a.ply_stresses.push_back(to_material_axes(deck.plies[k].angle, sxy, 2));
  }
  if (deck.relaxation_time > 0) creep_history(deck, z, a);
  return a;
}

}  // namespace laminate_tests::reference
