#include "viscolam/run_viscolam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plate/report_reference.h"
#include "viscolam/test_support.h"

namespace viscolam {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct RunResult {
  std::string output;
  std::string error;  // the InputError's text; empty for a normal end
  int status;
};

RunResult run(const std::string& input) {
  StringConsole io(input);
  try {
    const int status = run_viscolam(io.console(), io.interpreter());
    return {io.output(), "", status};
  } catch (const clt::InputError& e) {
    return {io.output(), e.what(), 1};
  }
}

struct Deck {
  std::string name;
  fs::path input;
};
void PrintTo(const Deck& d, std::ostream* os) { *os << d.name; }

std::vector<Deck> all_decks() {
  std::vector<Deck> decks;
  for (const auto& entry : fs::directory_iterator(TESTDATA_DIR)) {
    if (entry.path().extension() == ".in") decks.push_back({entry.path().stem(), entry.path()});
  }
  decks.push_back({"example_viscolam_creep", fs::path(EXAMPLES_DIR) / "viscolam_creep.in"});
  std::sort(decks.begin(), decks.end(),
            [](const Deck& a, const Deck& b) { return a.name < b.name; });
  return decks;
}

class DeckTest : public testing::TestWithParam<Deck> {};

TEST_P(DeckTest, ReportMatchesByteForByte) {
  const fs::path in = GetParam().input;
  fs::path out = in, status_file = in;
  out.replace_extension(".out");
  status_file.replace_extension(".status");
  const RunResult result = run(read_file(in));
  EXPECT_EQ(result.output, read_file(out));
  if (fs::exists(status_file)) {
    EXPECT_NE(result.error, "") << "the run should have been refused";
  } else {
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.status, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckTest, testing::ValuesIn(all_decks()),
                         [](const auto& row) { return row.param.name; });

struct RefusalCase {
  const char* deck;
  const char* message;  // a part of the refusal's text
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.deck; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesWhatWasRefused) {
  const RunResult result =
      run(read_file(fs::path(TESTDATA_DIR) / (GetParam().deck + std::string(".in"))));
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"singular_no_plies", "the laminate stiffness matrix cannot be inverted"},
        RefusalCase{"singular_ply_compliance", "the compliance S-bar of ply 1"},
        RefusalCase{"relaxation_time_zero", "relaxation time of 0"},
        RefusalCase{"relaxation_time_too_small", "tau/100 rounds to 0"},
        RefusalCase{"relaxation_time_too_large", "relaxation time 1e+37 is too large"},
        RefusalCase{"undefined_material_set", "ply 1 names material set 2"},
        RefusalCase{"zero_fibre_modulus", "fibre modulus of 0"},
        RefusalCase{"end_of_input", "end of input"},
        RefusalCase{"unreadable_reply", "\"fast\" to \"Enter creep fraction:\" is not a real"}),
    [](const auto& row) { return std::string(row.param.deck); });

// Plies of one kind (material set and angle) are formed once and share their matrices
// through the elastic stage and the creep history: a laminate that repeats its plies
// reports what the same laminate reports when every ply has a set of its own with the
// same numbers, from the stiffness report to the last history row.
TEST(RunViscolam, PliesOfOneKindReportAsPliesOfTheirOwn) {
  const std::string materials[] = {"141000\n9400\n0.3\n4600\n0.125\n0.15\n",
                                   "45000\n12000\n0.28\n5500\n0.2\n0.3\n"};
  const std::pair<int, const char*> plies[] = {{1, "0"},   {1, "45"}, {2, "30"},  {1, "45"},
                                               {1, "0"},   {2, "30"}, {2, "-30"}, {1, "0"},
                                               {2, "-30"}, {1, "45"}};
  const std::string loads_and_tau = "100\n-50\n25\n10\n-5\n2.5\n10\n";
  std::string shared = materials[0] + materials[1] + "-1\n";
  std::string own;
  for (const auto& [set, angle] : plies) {
    shared += std::to_string(set) + "\n" + angle + "\n";
    own += materials[set - 1];
  }
  // Ten sets fill the table: the dialogue ends by itself.
  for (std::size_t k = 0; k < std::size(plies); ++k) {
    own += std::to_string(k + 1) + "\n" + plies[k].second + "\n";
  }
  shared += "-1\n" + loads_and_tau;
  own += "-1\n" + loads_and_tau;
  const RunResult a = run(shared), b = run(own);
  ASSERT_EQ(a.status, 0) << a.error;
  ASSERT_EQ(b.status, 0) << b.error;
  const std::size_t from_a = a.output.find("laminate stiffness matrix");
  const std::size_t from_b = b.output.find("laminate stiffness matrix");
  ASSERT_NE(from_a, std::string::npos);
  ASSERT_NE(from_b, std::string::npos);
  EXPECT_EQ(a.output.substr(from_a), b.output.substr(from_b));
  EXPECT_GT(std::count(a.output.begin() + from_a, a.output.end(), '\n'), 40);
}

TEST(RunViscolam, SingularLaminatePausesAfterTheStiffnessReportAndEndsThere) {
  const RunResult result = run("-1\n-1\n  ls -l  \n");
  const std::string tail =
      "\r\n      .0000E+00   .0000E+00   .0000E+00     .0000E+00   .0000E+00"
      "   .0000E+00\r\nSingular matrix.";
  ASSERT_GE(result.output.size(), tail.size());
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
  EXPECT_NE(result.error.find("no plies"), std::string::npos) << result.error;
}

TEST(RunViscolam, HandsThePauseReplyToTheInterpreter) {
  StringConsole io("-1\n-1\n  ls -l  \n");
  EXPECT_THROW(run_viscolam(io.console(), io.interpreter()), clt::InputError);
  EXPECT_EQ(io.interpreter().commands, std::vector<std::string>{"  ls -l"});
}

// ---------------------------------------------------------------------------------------
// An independent check of every committed report: the laminate of the deck analysed in
// double precision by the classical formulas (Jones' transformed reduced stiffnesses,
// ABD by exact integration, Gauss-Jordan inverse, strain transformation by its closed
// form) and the creep scheme stepped in double on the same time grid. The printed values
// must agree to their four digits, apart from rounding noise against the scale of their
// group.

struct RefSet {
  double e1, e2, nu12, g12, t, c;
};
struct RefPly {
  int set;
  double angle;
};
struct RefDeck {
  std::vector<RefSet> sets;
  std::vector<RefPly> plies;
  std::array<double, 6> loads;
  double tau;
};

// The replies of a deck in dialogue order: one number per non-blank line.
RefDeck parse_deck(const std::string& text) {
  std::istringstream lines(text);
  std::vector<double> v;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    if (words >> word) v.push_back(std::strtod(word.c_str(), nullptr));
  }
  std::size_t p = 0;
  RefDeck deck;
  for (int i = 0; i < 10; ++i) {
    RefSet s{};
    s.e1 = v.at(p++);
    if (s.e1 < 0) break;
    s.e2 = v.at(p++);
    s.nu12 = v.at(p++);
    const bool iso = std::fabs((s.e1 - s.e2) / s.e1) < 0.001;
    s.g12 = iso ? s.e1 / (2 * (1 + s.nu12)) : v.at(p++);
    s.t = v.at(p++);
    s.c = v.at(p++);
    deck.sets.push_back(s);
  }
  for (int k = 0; k < 20; ++k) {
    const int m = static_cast<int>(v.at(p++));
    if (m < 0) break;
    deck.plies.push_back({m, v.at(p++)});
  }
  for (double& load : deck.loads) load = v.at(p++);
  deck.tau = v.at(p++);
  return deck;
}

using M3 = std::array<std::array<double, 3>, 3>;
using M6 = std::array<std::array<double, 6>, 6>;
using V6 = std::array<double, 6>;

struct RefPlyData {
  M3 q, q_bar;
  double c, s, z_bot, z_top;
};

struct Reference {
  M6 stiffness{}, compliance{};
  V6 strains{};
  std::vector<std::array<double, 3>> stresses;
  std::vector<double> times;
  std::vector<V6> history;
  double h = 0;
};

Reference analyse(const RefDeck& d) {
  Reference r;
  std::vector<RefPlyData> plies;
  double z = 0;
  for (const RefPly& p : d.plies) {
    const RefSet& m = d.sets.at(p.set - 1);
    RefPlyData y{};
    const double den = 1 - m.nu12 * m.nu12 * m.e2 / m.e1;
    const double q11 = m.e1 / den, q22 = m.e2 / den, q12 = m.nu12 * m.e2 / den, q66 = m.g12;
    y.q = {{{q11, q12, 0}, {q12, q22, 0}, {0, 0, q66}}};
    const double th = p.angle * 3.14159 / 180.0;
    y.c = std::cos(th), y.s = std::sin(th);
    const double c2 = y.c * y.c, s2 = y.s * y.s, cs = y.c * y.s;
    const double u = q11 - q12 - 2 * q66, w = q12 - q22 + 2 * q66;
    y.q_bar[0][0] = q11 * c2 * c2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s2 * s2;
    y.q_bar[1][1] = q11 * s2 * s2 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c2 * c2;
    y.q_bar[0][1] = y.q_bar[1][0] = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s2 * s2 + c2 * c2);
    y.q_bar[0][2] = y.q_bar[2][0] = u * cs * c2 + w * cs * s2;
    y.q_bar[1][2] = y.q_bar[2][1] = u * cs * s2 + w * cs * c2;
    y.q_bar[2][2] = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s2 * s2 + c2 * c2);
    y.z_bot = z;
    z += m.t;
    y.z_top = z;
    plies.push_back(y);
  }
  r.h = z;
  for (RefPlyData& y : plies) y.z_bot -= z / 2, y.z_top -= z / 2;
  for (const RefPlyData& y : plies) {
    const double w1 = y.z_top - y.z_bot, w2 = (y.z_top * y.z_top - y.z_bot * y.z_bot) / 2,
                 w3 = (std::pow(y.z_top, 3) - std::pow(y.z_bot, 3)) / 3;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        r.stiffness[i][j] += y.q_bar[i][j] * w1;
        r.stiffness[i + 3][j] += y.q_bar[i][j] * w2;
        r.stiffness[i][j + 3] += y.q_bar[i][j] * w2;
        r.stiffness[i + 3][j + 3] += y.q_bar[i][j] * w3;
      }
    }
  }
  r.compliance = clt::reference::inverse(r.stiffness);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) r.strains[i] += r.compliance[i][j] * d.loads[j];
  }
  // Laminate to material axes: stresses, and engineering strains.
  auto stress_to_material = [](const RefPlyData& y, const std::array<double, 3>& v) {
    const double c2 = y.c * y.c, s2 = y.s * y.s, cs = y.c * y.s;
    return std::array<double, 3>{c2 * v[0] + s2 * v[1] + 2 * cs * v[2],
                                 s2 * v[0] + c2 * v[1] - 2 * cs * v[2],
                                 -cs * v[0] + cs * v[1] + (c2 - s2) * v[2]};
  };
  auto strain_to_material = [](const RefPlyData& y, const std::array<double, 3>& e) {
    const double c2 = y.c * y.c, s2 = y.s * y.s, cs = y.c * y.s;
    return std::array<double, 3>{c2 * e[0] + s2 * e[1] + cs * e[2],
                                 s2 * e[0] + c2 * e[1] - cs * e[2],
                                 -2 * cs * e[0] + 2 * cs * e[1] + (c2 - s2) * e[2]};
  };
  auto stress_to_laminate = [](const RefPlyData& y, const std::array<double, 3>& v) {
    const double c2 = y.c * y.c, s2 = y.s * y.s, cs = y.c * y.s;
    return std::array<double, 3>{c2 * v[0] + s2 * v[1] - 2 * cs * v[2],
                                 s2 * v[0] + c2 * v[1] + 2 * cs * v[2],
                                 cs * v[0] - cs * v[1] + (c2 - s2) * v[2]};
  };
  auto times3 = [](const M3& m, const std::array<double, 3>& v) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
  };
  auto at_surface = [](const V6& x, double z_mid) {
    return std::array<double, 3>{x[0] + z_mid * x[3], x[1] + z_mid * x[4], x[2] + z_mid * x[5]};
  };
  for (const RefPlyData& y : plies) {
    const double z_mid = (y.z_bot + y.z_top) / 2;
    r.stresses.push_back(stress_to_material(y, times3(y.q_bar, at_surface(r.strains, z_mid))));
  }

  // The time grid's own rule, in single precision as the report prints it.
  const float tau = static_cast<float>(d.tau);
  std::vector<std::array<double, 3>> creep(plies.size(), {0, 0, 0});
  V6 x{};
  double t_prev = 0;
  for (float t = static_cast<float>(tau / 100.0); 100.0 * tau >= t;
       t = static_cast<float>(double(t) * double(1.7782794f))) {
    const double f = std::exp(-(t - t_prev) / d.tau);
    V6 resultants{};
    for (std::size_t k = 0; k < plies.size(); ++k) {
      const RefPlyData& y = plies[k];
      const RefSet& m = d.sets.at(d.plies[k].set - 1);
      const double z_mid = (y.z_bot + y.z_top) / 2;
      const auto e12 = strain_to_material(y, at_surface(r.strains, z_mid));
      const auto x12 = strain_to_material(y, at_surface(x, z_mid));
      std::array<double, 3>& yk = creep[k];
      const auto sigma =
          times3(y.q, {e12[0] + x12[0] - yk[0], e12[1] + x12[1] - yk[1], e12[2] + x12[2] - yk[2]});
      yk[1] = (1 - f) * sigma[1] * m.c / m.e2 + f * yk[1];
      yk[2] = (1 - f) * sigma[2] * m.c / m.g12 + f * yk[2];
      const auto sc = stress_to_laminate(y, times3(y.q, yk));
      for (int i = 0; i < 3; ++i) {
        resultants[i] += sc[i] * (y.z_top - y.z_bot);
        resultants[i + 3] += sc[i] * (y.z_top - y.z_bot) * z_mid;
      }
    }
    V6 next{};
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) next[i] += r.compliance[i][j] * resultants[j];
    }
    x = next;
    r.times.push_back(t);
    r.history.push_back(x);
    t_prev = t;
  }
  return r;
}

// The numbers of the report, found by its headings.
struct Printed {
  M6 stiffness{}, compliance{};
  V6 strains{};
  std::vector<std::array<double, 3>> stresses;
  std::vector<std::array<double, 7>> history;
};

std::vector<double> numbers(const std::string& line) {
  std::istringstream words(line);
  std::vector<double> v;
  std::string w;
  while (words >> w) {
    char* end = nullptr;
    const double x = std::strtod(w.c_str(), &end);
    if (end != w.c_str() && *end == '\0') v.push_back(x);
  }
  return v;
}

Printed parse_report(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t next; (next = report.find("\r\n", start)) != std::string::npos;
       start = next + 2) {
    lines.push_back(report.substr(start, next - start));
  }
  lines.push_back(report.substr(start));
  auto find = [&](const std::string& text) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  auto matrix = [&](std::size_t heading) {
    M6 m{};
    const std::size_t rows[6] = {2, 3, 4, 6, 7, 8};  // an empty line after row 3
    for (int i = 0; i < 6; ++i) {
      const std::vector<double> v = numbers(lines.at(heading + rows[i]));
      EXPECT_EQ(v.size(), 6u) << lines.at(heading + rows[i]);
      for (int j = 0; j < 6 && j < static_cast<int>(v.size()); ++j) m[i][j] = v[j];
    }
    return m;
  };
  Printed p;
  p.stiffness = matrix(find("laminate stiffness matrix:"));
  p.compliance = matrix(find("laminate compliance matrix:"));
  const char* labels[6] = {
      "  eps-xx =", "  eps-yy =", "  eps-xy =", "  kappa-xx =", "  kappa-yy= ", "  kappa-xy ="};
  for (int i = 0; i < 6; ++i) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(labels[i], 0) == 0;
    });
    p.strains[i] = numbers(line->substr(std::string(labels[i]).size())).at(0);
  }
  std::size_t i = find(" ply     sigma-1     sigma-2    sigma-12") + 2;
  for (; lines.at(i) != "Enter relaxation time"; ++i) {
    const std::vector<double> v = numbers(lines[i]);
    p.stresses.push_back({v.at(1), v.at(2), v.at(3)});
  }
  for (++i; i < lines.size() && !lines[i].empty(); ++i) {
    const std::vector<double> v = numbers(lines[i]);
    EXPECT_EQ(v.size(), 7u) << lines[i];
    std::array<double, 7> row{};
    std::copy_n(v.begin(), std::min<std::size_t>(7, v.size()), row.begin());
    p.history.push_back(row);
  }
  return p;
}

// Four printed digits (rounding error up to 5e-4 of the value) plus rounding noise
// against the size of the value's group.
void ExpectPrinted(double printed, double reference, double scale, const std::string& what) {
  EXPECT_NEAR(printed, reference, 6e-4 * std::fabs(reference) + 2e-6 * scale) << what;
}

class ReferenceTest : public testing::TestWithParam<Deck> {};

TEST_P(ReferenceTest, ReportAgreesWithAnIndependentDoublePrecisionAnalysis) {
  fs::path out = GetParam().input;
  out.replace_extension(".out");
  const Reference r = analyse(parse_deck(read_file(GetParam().input)));
  const Printed p = parse_report(read_file(out));
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const std::string where = " (" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ")";
      ExpectPrinted(p.stiffness[i][j], r.stiffness[i][j],
                    std::sqrt(std::fabs(r.stiffness[i][i] * r.stiffness[j][j])),
                    "stiffness" + where);
      ExpectPrinted(p.compliance[i][j], r.compliance[i][j],
                    std::sqrt(std::fabs(r.compliance[i][i] * r.compliance[j][j])),
                    "compliance" + where);
    }
  }
  auto group_scale = [&](const V6& v) {
    double in_plane = 0, bending = 0;
    for (int i = 0; i < 3; ++i) {
      in_plane = std::max(in_plane, std::fabs(v[i]));
      bending = std::max(bending, std::fabs(v[i + 3]));
    }
    return std::array<double, 2>{in_plane + bending * r.h, in_plane / r.h + bending};
  };
  const auto strain_scale = group_scale(r.strains);
  for (int i = 0; i < 6; ++i) {
    ExpectPrinted(p.strains[i], r.strains[i], strain_scale[i / 3],
                  "strain " + std::to_string(i + 1));
  }
  ASSERT_EQ(p.stresses.size(), r.stresses.size());
  double stress_scale = 0;
  for (const auto& s : r.stresses) {
    for (double v : s) stress_scale = std::max(stress_scale, std::fabs(v));
  }
  for (std::size_t k = 0; k < r.stresses.size(); ++k) {
    for (int i = 0; i < 3; ++i) {
      ExpectPrinted(p.stresses[k][i], r.stresses[k][i], stress_scale,
                    "ply " + std::to_string(k + 1) + " stress " + std::to_string(i + 1));
    }
  }
  ASSERT_EQ(p.history.size(), r.history.size());
  V6 largest{};
  for (const V6& x : r.history) {
    for (int i = 0; i < 6; ++i) largest[i] = std::max(largest[i], std::fabs(x[i]));
  }
  const auto creep_scale = group_scale(largest);
  for (std::size_t row = 0; row < r.history.size(); ++row) {
    const std::string where = "history row " + std::to_string(row + 1);
    ExpectPrinted(p.history[row][0], r.times[row], 0, where + " time");
    for (int i = 0; i < 6; ++i) {
      ExpectPrinted(p.history[row][i + 1], r.history[row][i],
                    creep_scale[i / 3] + 1e-3 * strain_scale[i / 3],
                    where + " X" + std::to_string(i + 1));
    }
  }
}

std::vector<Deck> complete_decks() {
  std::vector<Deck> decks;
  for (const Deck& d : all_decks()) {
    fs::path status = d.input;
    if (!fs::exists(status.replace_extension(".status"))) decks.push_back(d);
  }
  return decks;
}

INSTANTIATE_TEST_SUITE_P(Decks, ReferenceTest, testing::ValuesIn(complete_decks()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace viscolam
