#include "thermlam/run_thermlam.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "plate/run_plate.h"

namespace thermlam {
namespace {

// ---------------------------------------------------------------------------------------
// Running a deck and reading its report back.

struct RunResult {
  std::string out;
  bool refused = false;
  std::string message;
};

RunResult run_deck(const std::string& deck) {
  std::istringstream in(deck);
  std::ostringstream out;
  console::Console console(in, out, console::LineBreaks::kWhileLineOpen, false);
  RunResult run;
  try {
    EXPECT_EQ(run_thermlam(console), 0);
  } catch (const clt::InputError& e) {
    console.flush();
    run.refused = true;
    run.message = e.what();
  }
  run.out = out.str();
  return run;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> report_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(out.substr(start));
      return lines;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
}

// A printed E12.4 or D12.4 field, e.g. "-.1386E-03" or ".9766D-03".
double field_value(std::string text) {
  for (char& c : text) {
    if (c == 'D') c = 'E';
  }
  return std::stod(text);
}

using M6 = std::array<double, 36>;  // row-major here: (i, j) at [6 (i - 1) + (j - 1)]
using V3 = std::array<double, 3>;
using V6 = std::array<double, 6>;

struct Report {
  M6 stiffness{}, compliance{};
  V6 strains{};
  std::vector<V3> stresses;
};

std::size_t find_line(const std::vector<std::string>& lines, const std::string& text,
                      std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == text) return i;
  }
  ADD_FAILURE() << "no line \"" << text << "\" in the report";
  return lines.size();
}

M6 read_matrix(const std::vector<std::string>& lines, std::size_t heading) {
  M6 m{};
  int row = 0;
  for (std::size_t i = heading + 1; i < lines.size() && row < 6; ++i) {
    if (lines[i].empty()) continue;
    std::istringstream fields(lines[i]);
    std::string f;
    for (int j = 0; j < 6; ++j) {
      fields >> f;
      m[6 * row + j] = field_value(f);
    }
    ++row;
  }
  return m;
}

Report read_report(const std::string& out) {
  const std::vector<std::string> lines = report_lines(out);
  Report r;
  r.stiffness = read_matrix(lines, find_line(lines, "laminate stiffness matrix:"));
  r.compliance = read_matrix(lines, find_line(lines, "laminate compliance matrix:"));
  const char* labels[6] = {
      "  eps-xx =", "  eps-yy =", "  eps-xy =", "  kappa-xx =", "  kappa-yy= ", "  kappa-xy ="};
  for (int i = 0; i < 6; ++i) {
    bool found = false;
    for (const std::string& line : lines) {
      if (line.rfind(labels[i], 0) == 0) {
        r.strains[i] = field_value(line.substr(std::string(labels[i]).size()));
        found = true;
      }
    }
    EXPECT_TRUE(found) << labels[i];
  }
  std::size_t i = find_line(lines, " ply     sigma-1     sigma-2    sigma-12") + 2;
  for (; i < lines.size() && lines[i] != "Stop - Program terminated."; ++i) {
    std::istringstream fields(lines[i]);
    int ply;
    std::string s1, s2, s12;
    fields >> ply >> s1 >> s2 >> s12;
    EXPECT_EQ(ply, static_cast<int>(r.stresses.size()) + 1) << lines[i];
    r.stresses.push_back({field_value(s1), field_value(s2), field_value(s12)});
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// An independent lamination-theory computation in double precision, from the textbook
// closed forms (Jones, Mechanics of Composite Materials, 2nd ed., sections 2.6 and 4.2;
// thermal resultants as in Daniel & Ishai, Engineering Mechanics of Composite Materials,
// 2nd ed., section 8.5), with the exact value of pi.

struct RefMaterial {
  double e1, e2, nu12, g12, alpha_1, alpha_2, thickness;
};
struct RefPly {
  int set;
  double angle;
};
struct RefDeck {
  double delta_t = 0;
  std::vector<RefMaterial> sets;
  std::vector<RefPly> plies;
  V6 loads{};
};

// Reads a deck of one plain value per line in the order of the dialogue.
RefDeck parse_deck(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (words >> word) v.push_back(std::stod(word));
  }
  std::size_t n = 0;
  RefDeck d;
  d.delta_t = v[n++];
  while (v[n] >= 0) {
    RefMaterial m{};
    m.e1 = v[n++];
    m.e2 = v[n++];
    m.nu12 = v[n++];
    m.g12 = std::fabs((m.e1 - m.e2) / m.e1) >= 0.001 ? v[n++] : m.e1 / (2 * (1 + m.nu12));
    m.alpha_1 = v[n++];
    m.alpha_2 = v[n++];
    m.thickness = v[n++];
    d.sets.push_back(m);
  }
  ++n;
  while (v[n] >= 0) {
    const int set = static_cast<int>(v[n++]);
    d.plies.push_back({set, v[n++]});
  }
  ++n;
  for (double& load : d.loads) load = v[n++];
  return d;
}

struct RefResult {
  M6 stiffness{}, compliance{};
  V6 strains{};
  std::vector<V3> stresses;
  double max_q = 0, max_free_strain = 0, thickness = 0;
};

M6 inverse(M6 a) {
  M6 x{};
  for (int i = 0; i < 6; ++i) x[7 * i] = 1;
  for (int k = 0; k < 6; ++k) {
    int p = k;
    for (int i = k + 1; i < 6; ++i) {
      if (std::fabs(a[6 * i + k]) > std::fabs(a[6 * p + k])) p = i;
    }
    for (int j = 0; j < 6; ++j) {
      std::swap(a[6 * k + j], a[6 * p + j]);
      std::swap(x[6 * k + j], x[6 * p + j]);
    }
    const double pivot = a[6 * k + k];
    for (int j = 0; j < 6; ++j) {
      a[6 * k + j] /= pivot;
      x[6 * k + j] /= pivot;
    }
    for (int i = 0; i < 6; ++i) {
      const double f = a[6 * i + k];
      if (i == k || f == 0) continue;
      for (int j = 0; j < 6; ++j) {
        a[6 * i + j] -= f * a[6 * k + j];
        x[6 * i + j] -= f * x[6 * k + j];
      }
    }
  }
  return x;
}

RefResult reference(const RefDeck& d) {
  RefResult r;
  struct Layer {
    std::array<double, 9> q_bar;  // row-major
    V3 alpha_bar;
    double c, s, z_bottom, z_top;
  };
  std::vector<Layer> layers;
  double h = 0;
  for (const RefPly& p : d.plies) h += d.sets[p.set - 1].thickness;
  r.thickness = h;
  double z = -h / 2;
  V6 thermal{};
  for (const RefPly& p : d.plies) {
    const RefMaterial& m = d.sets[p.set - 1];
    const double nu21 = m.nu12 * m.e2 / m.e1, den = 1 - m.nu12 * nu21;
    const double q11 = m.e1 / den, q22 = m.e2 / den, q12 = m.nu12 * m.e2 / den, q66 = m.g12;
    const double th = p.angle * std::numbers::pi / 180, c = std::cos(th), s = std::sin(th);
    const double c2 = c * c, s2 = s * s, c4 = c2 * c2, s4 = s2 * s2;
    Layer l;
    l.c = c;
    l.s = s;
    const double b11 = q11 * c4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s4;
    const double b12 = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s4 + c4);
    const double b22 = q11 * s4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c4;
    const double b16 = (q11 - q12 - 2 * q66) * s * c2 * c + (q12 - q22 + 2 * q66) * s2 * s * c;
    const double b26 = (q11 - q12 - 2 * q66) * s2 * s * c + (q12 - q22 + 2 * q66) * s * c2 * c;
    const double b66 = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s4 + c4);
    l.q_bar = {b11, b12, b16, b12, b22, b26, b16, b26, b66};
    l.alpha_bar = {m.alpha_1 * c2 + m.alpha_2 * s2, m.alpha_1 * s2 + m.alpha_2 * c2,
                   2 * c * s * (m.alpha_1 - m.alpha_2)};
    l.z_bottom = z;
    l.z_top = z += m.thickness;
    const double dz = l.z_top - l.z_bottom;
    const double dz2 = (l.z_top * l.z_top - l.z_bottom * l.z_bottom) / 2;
    const double dz3 = (std::pow(l.z_top, 3) - std::pow(l.z_bottom, 3)) / 3;
    for (int i = 0; i < 3; ++i) {
      double q_alpha = 0;
      for (int j = 0; j < 3; ++j) {
        const double q = l.q_bar[3 * i + j];
        r.stiffness[6 * i + j] += q * dz;
        r.stiffness[6 * i + j + 3] += q * dz2;
        r.stiffness[6 * (i + 3) + j] += q * dz2;
        r.stiffness[6 * (i + 3) + j + 3] += q * dz3;
        q_alpha += q * l.alpha_bar[j];
        r.max_q = std::max(r.max_q, std::fabs(q));
      }
      thermal[i] += q_alpha * d.delta_t * dz;
      thermal[i + 3] += q_alpha * d.delta_t * dz2;
      r.max_free_strain = std::max(r.max_free_strain, std::fabs(l.alpha_bar[i] * d.delta_t));
    }
    layers.push_back(l);
  }
  r.compliance = inverse(r.stiffness);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      r.strains[i] += r.compliance[6 * i + j] * (d.loads[j] + thermal[j]);
    }
  }
  for (const Layer& l : layers) {
    const double zm = (l.z_top + l.z_bottom) / 2;
    V3 mech{};
    for (int j = 0; j < 3; ++j) {
      mech[j] = r.strains[j] + zm * r.strains[j + 3] - l.alpha_bar[j] * d.delta_t;
    }
    V3 sxy{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) sxy[i] += l.q_bar[3 * i + j] * mech[j];
    }
    const double c = l.c, s = l.s;
    r.stresses.push_back({c * c * sxy[0] + s * s * sxy[1] + 2 * c * s * sxy[2],
                          s * s * sxy[0] + c * c * sxy[1] - 2 * c * s * sxy[2],
                          -c * s * sxy[0] + c * s * sxy[1] + (c * c - s * s) * sxy[2]});
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// Comparing a printed report with the reference. A printed field carries four digits;
// values that vanish in exact arithmetic are held to a floor set by the scale of their
// block.

void expect_close(double printed, double ref, double floor, const std::string& what) {
  EXPECT_LE(std::fabs(printed - ref), 1e-3 * std::fabs(ref) + floor)
      << what << ": printed " << printed << ", reference " << ref;
}

double block_max(const M6& m, int bi, int bj) {
  double mx = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) mx = std::max(mx, std::fabs(m[6 * (3 * bi + i) + 3 * bj + j]));
  }
  return mx;
}

void expect_matrix(const M6& printed, const M6& ref, const std::string& name) {
  const double scale[2] = {block_max(ref, 0, 0), block_max(ref, 1, 1)};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      // Each block's floor scales as its units do: the B blocks between A and D.
      const double floor = 1e-5 * std::sqrt(scale[i / 3] * scale[j / 3]);
      expect_close(printed[6 * i + j], ref[6 * i + j], floor,
                   name + "(" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")");
    }
  }
}

void expect_matches_reference(const Report& printed, const RefResult& ref) {
  expect_matrix(printed.stiffness, ref.stiffness, "stiffness");
  expect_matrix(printed.compliance, ref.compliance, "compliance");
  double strain_scale = ref.max_free_strain;
  for (int i = 0; i < 3; ++i) {
    strain_scale = std::max({strain_scale, std::fabs(ref.strains[i]),
                             std::fabs(ref.strains[i + 3]) * ref.thickness / 2});
  }
  const char* names[6] = {"eps-xx", "eps-yy", "eps-xy", "kappa-xx", "kappa-yy", "kappa-xy"};
  for (int i = 0; i < 6; ++i) {
    const double floor = 1e-5 * strain_scale / (i < 3 ? 1 : ref.thickness / 2);
    expect_close(printed.strains[i], ref.strains[i], floor, names[i]);
  }
  ASSERT_EQ(printed.stresses.size(), ref.stresses.size());
  for (std::size_t k = 0; k < ref.stresses.size(); ++k) {
    for (int i = 0; i < 3; ++i) {
      expect_close(printed.stresses[k][i], ref.stresses[k][i], 1e-5 * ref.max_q * strain_scale,
                   "ply " + std::to_string(k + 1) + " stress " + std::to_string(i + 1));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Whole-run decks: the report byte for byte, its numbers against the reference, and the
// refusal of bad input with the report written so far.

struct DeckCase {
  const char* name;
  const char* refusal;  // a fragment of the message, or nullptr for a complete run
};

void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.name; }

class DeckTest : public testing::TestWithParam<DeckCase> {};

TEST_P(DeckTest, ReportIsExactAndAgreesWithTheory) {
  const std::string dir = TESTDATA_DIR;
  const std::string deck = read_file(dir + "/" + GetParam().name + ".in");
  const RunResult run = run_deck(deck);
  EXPECT_EQ(run.out, read_file(dir + "/" + GetParam().name + ".out"));
  if (GetParam().refusal != nullptr) {
    EXPECT_TRUE(run.refused);
    EXPECT_NE(run.message.find(GetParam().refusal), std::string::npos) << run.message;
    return;
  }
  ASSERT_FALSE(run.refused) << run.message;
  expect_matches_reference(read_report(run.out), reference(parse_deck(deck)));
}

INSTANTIATE_TEST_SUITE_P(
    Thermlam, DeckTest,
    testing::Values(
        DeckCase{"isotropic_free_expansion", nullptr}, DeckCase{"cross_ply_cooldown", nullptr},
        DeckCase{"unsymmetric_cross_ply", nullptr}, DeckCase{"mixed_materials_with_loads", nullptr},
        DeckCase{"full_tables", nullptr},
        DeckCase{"set_31_refused", "material set 31 is one too many: at most 30"},
        DeckCase{"ply_51_refused", "ply 51 is one too many: at most 50"},
        DeckCase{"unreadable_temperature", "reply \"hot\" to \"input temperature difference:\""},
        DeckCase{"end_of_input", "end of input"},
        DeckCase{"set_zero", "ply 2 names material set 0"},
        DeckCase{"set_above_defined", "ply 2 names material set 2"},
        DeckCase{"zero_fibre_modulus", "a fibre modulus of 0"},
        DeckCase{"zero_transverse_modulus", "transverse modulus is 0"},
        DeckCase{"zero_shear_modulus", "shear modulus is 0"},
        DeckCase{"singular_ply",
                 "compliance of ply 1 (material set 1, angle 0) cannot be inverted"},
        DeckCase{"no_plies", "the layup has no plies"},
        DeckCase{"thermal_overflow", "the thermal part of the load column would leave"}),
    [](const auto& row) { return std::string(row.param.name); });

// The quasi-isotropic cool-down of the example: Aerospatiale composite stress manual
// MTS006, example V9.3 (T300/BSL914 [0/45/-45/90]s cured, delta T = -160):
// A11 = 55 580, A12 = 16 420, A66 = 19 560 N/mm (recomputed to 0.1 %), eps0 = -138.5
// microstrain, no curvature, every ply (-28.8, +28.8, 0) MPa in its material axes.
TEST(Thermlam, ReproducesThePublishedQuasiIsotropicCooldown) {
  const std::string dir = EXAMPLES_DIR;
  const RunResult run = run_deck(read_file(dir + "/thermlam_cooldown.in"));
  ASSERT_FALSE(run.refused) << run.message;
  EXPECT_EQ(run.out, read_file(dir + "/thermlam_cooldown.out"));
  const Report r = read_report(run.out);
  EXPECT_NEAR(r.stiffness[0], 55580, 0.002 * 55580);
  EXPECT_NEAR(r.stiffness[1], 16420, 0.002 * 16420);
  EXPECT_NEAR(r.stiffness[14], 19560, 0.002 * 19560);
  EXPECT_NEAR(r.strains[0], -138.5e-6, 0.3e-6);
  EXPECT_NEAR(r.strains[1], -138.5e-6, 0.3e-6);
  for (int i : {2, 3, 4, 5}) EXPECT_NEAR(r.strains[i], 0, 1e-8) << i;
  ASSERT_EQ(r.stresses.size(), 8u);
  for (const V3& s : r.stresses) {
    EXPECT_NEAR(s[0], -28.8, 0.05);
    EXPECT_NEAR(s[1], 28.8, 0.05);
    EXPECT_NEAR(s[2], 0, 1e-4);
  }
}

// ---------------------------------------------------------------------------------------
// Properties of the thermal analysis.

std::string deck_text(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values) text += v + "\n";
  return text;
}

// The lines that carry numbers: matrix rows, strains, curvatures and ply stresses.
std::vector<std::string> number_lines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : report_lines(out)) {
    if (line.find("E+") != std::string::npos || line.find("E-") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(Thermlam, WithoutTemperatureChangeReportsAsThePlateProgram) {
  // Two materials, an unsymmetric unbalanced layup and all six loads.
  const std::vector<std::string> glass = {"38000", "9000", "0.32", "3600"};
  const std::vector<std::string> carbon = {"130000", "4650", "0.35", "4650"};
  const std::vector<std::string> layup = {"1", "15", "2", "-30", "2", "90", "1", "30", "-1"};
  const std::vector<std::string> loads = {"1000", "500", "250", "12", "-7", "3"};
  std::vector<std::string> plate_deck = glass;
  plate_deck.insert(plate_deck.end(), {"1.5"});
  plate_deck.insert(plate_deck.end(), carbon.begin(), carbon.end());
  plate_deck.insert(plate_deck.end(), {"1.0", "-1"});
  plate_deck.insert(plate_deck.end(), layup.begin(), layup.end());
  plate_deck.insert(plate_deck.end(), loads.begin(), loads.end());
  std::vector<std::string> thermlam_deck = {"0"};
  thermlam_deck.insert(thermlam_deck.end(), glass.begin(), glass.end());
  thermlam_deck.insert(thermlam_deck.end(), {"7e-6", "22e-6", "1.5"});
  thermlam_deck.insert(thermlam_deck.end(), carbon.begin(), carbon.end());
  thermlam_deck.insert(thermlam_deck.end(), {"-1e-6", "40e-6", "1.0", "-1"});
  thermlam_deck.insert(thermlam_deck.end(), layup.begin(), layup.end());
  thermlam_deck.insert(thermlam_deck.end(), loads.begin(), loads.end());

  std::istringstream in(deck_text(plate_deck));
  std::ostringstream out;
  console::Console console(in, out);
  ASSERT_EQ(plate::run_plate(console), 0);
  const RunResult run = run_deck(deck_text(thermlam_deck));
  ASSERT_FALSE(run.refused) << run.message;
  const std::vector<std::string> expected = number_lines(out.str());
  ASSERT_EQ(expected.size(), 6u + 6u + 6u + 4u);
  EXPECT_EQ(number_lines(run.out), expected);
}

TEST(Thermlam, EqualCoefficientsExpandFreelyWithoutStress) {
  // One orthotropic material, alpha_1 = alpha_2 = 25e-6, an unsymmetric layup.
  const double alpha = 25e-6, delta_t = -150;
  const RunResult run =
      run_deck(deck_text({"-150", "130000", "4650", "0.35", "4650", "25e-6", "25e-6", "0.13", "-1",
                          "1",    "0",      "1",    "45",   "1",    "-30",   "1",     "90",   "1",
                          "60",   "-1",     "0",    "0",    "0",    "0",     "0",     "0"}));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run.out);
  const double free = alpha * delta_t, h = 5 * 0.13;
  EXPECT_NEAR(r.strains[0], free, 5e-4 * std::fabs(free));
  EXPECT_NEAR(r.strains[1], free, 5e-4 * std::fabs(free));
  EXPECT_NEAR(r.strains[2], 0, 1e-5 * std::fabs(free));
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.strains[i] * h, 0, 1e-5 * std::fabs(free)) << i;
  ASSERT_EQ(r.stresses.size(), 5u);
  // Far below the stress that the free strain would cause if restrained, 130000 * 3.75e-3.
  for (const V3& s : r.stresses) {
    for (double v : s) EXPECT_NEAR(v, 0, 1e-5 * 130000 * std::fabs(free));
  }
}

TEST(Thermlam, SymmetricCrossPlyStaysFlatWithEqualStressesInLikePlies) {
  const RunResult run = run_deck(read_file(std::string(TESTDATA_DIR) + "/cross_ply_cooldown.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run.out);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.strains[i], 0, 1e-9) << i;
  ASSERT_EQ(r.stresses.size(), 4u);
  EXPECT_GT(std::fabs(r.stresses[0][1]), 1.0);  // the cool-down does stress the plies
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(r.stresses[0][i], r.stresses[3][i]) << "0-degree plies, stress " << i + 1;
    EXPECT_DOUBLE_EQ(r.stresses[1][i], r.stresses[2][i]) << "90-degree plies, stress " << i + 1;
  }
}

TEST(Thermlam, UnsymmetricCrossPlyCurvesUnderTemperatureAlone) {
  const RunResult run =
      run_deck(read_file(std::string(TESTDATA_DIR) + "/unsymmetric_cross_ply.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run.out);
  // Heated, the 0-degree bottom ply grows most across its fibres (along y): the laminate
  // bends about x with kappa-yy < 0, and by the 0/90 symmetry kappa-xx = -kappa-yy.
  EXPECT_LT(r.strains[4], -1e-3);
  EXPECT_NEAR(r.strains[3], -r.strains[4], 1e-3 * std::fabs(r.strains[4]));
}

TEST(Thermlam, FiftyPliesFitTheirNumberFields) {
  const RunResult run = run_deck(read_file(std::string(TESTDATA_DIR) + "/full_tables.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const std::vector<std::string> lines = report_lines(run.out);
  // The 31st set and the 51st ply are still asked for; their negative replies end the
  // dialogues.
  find_line(lines, "assign properties for lamina type 30...");
  find_line(lines, "assign properties for lamina type 31...");
  find_line(lines, "enter material set number for ply number 50: ");
  find_line(lines, "enter material set number for ply number 51: ");
  const Report r = read_report(run.out);
  ASSERT_EQ(r.stresses.size(), 50u);
  EXPECT_EQ(lines[lines.size() - 4].substr(0, 5), "  50 ");
}

}  // namespace
}  // namespace thermlam
