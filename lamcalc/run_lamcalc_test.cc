#include "lamcalc/run_lamcalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plate/report_reference.h"
#include "plate/run_plate.h"

namespace lamcalc {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159;  // the programs' own constant for degrees to radians

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct RunResult {
  std::string out;
  int status;
};

// A whole run over string streams; refused or unreadable input gives main's status 1.
template <typename Program>
RunResult run_on(Program program, const std::string& deck) {
  std::istringstream in(deck);
  std::ostringstream out;
  console::Console console(in, out, console::LineBreaks::kInFront);
  int status = 0;
  try {
    status = program(console);
  } catch (const clt::InputError&) {
    status = 1;
  }
  return {out.str(), status};
}

RunResult run_lamcalc_on(const std::string& deck) {
  return run_on([](console::Console& c) { return run_lamcalc(c).exit_status; }, deck);
}

RunResult run_plate_on(const std::string& deck) {
  return run_on([](console::Console& c) { return plate::run_plate(c); }, deck);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + what.size())) {
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// An independent reference: classical lamination theory in double precision, with Q-bar
// from the closed-form rotation formulas, the laminate matrices from the ply faces, and a
// Gauss-Jordan inverse. Matrices are row-major here.

struct Material {
  const char* e1;
  const char* e2;
  const char* nu12;
  const char* g12;  // nullptr: isotropic, the shear modulus is not asked
  const char* thickness;
};
struct PlyEntry {
  int set;
  const char* angle;
};
struct LaminateCase {
  const char* name;
  std::vector<Material> materials;
  std::vector<PlyEntry> plies;
  std::array<const char*, 6> loads;
  const char* closing_reply = "0";  // nullptr: the input ends before it
};

void PrintTo(const LaminateCase& c, std::ostream* os) { *os << c.name; }

double number(const char* text) { return std::strtod(text, nullptr); }

// The replies of a run, one per line, as the dialogue asks for them. plate asks on past
// 10 material sets and 20 plies, so its deck always ends the two lists.
std::string deck_text(const LaminateCase& c, bool for_plate = false) {
  std::string deck;
  auto reply = [&](const std::string& text) { deck += text + "\n"; };
  for (const Material& m : c.materials) {
    for (const char* v : {m.e1, m.e2, m.nu12, m.g12, m.thickness}) {
      if (v != nullptr) reply(v);
    }
  }
  if (c.materials.size() < 10 || for_plate) reply("-1");
  for (const PlyEntry& p : c.plies) {
    reply(std::to_string(p.set));
    reply(p.angle);
  }
  if (c.plies.size() < 20 || for_plate) reply("-1");
  for (const char* load : c.loads) reply(load);
  if (c.closing_reply != nullptr) reply(c.closing_reply);
  return deck;
}

using Matrix = std::array<std::array<double, 6>, 6>;

struct Reference {
  Matrix abd{}, compliance{};
  std::array<double, 6> loads{}, strains{};
  std::vector<std::array<double, 3>> stresses;  // per ply, material axes, mid-surface
};

Reference classical_lamination(const LaminateCase& c) {
  Reference r;
  std::vector<double> z{0};
  for (const PlyEntry& p : c.plies) {
    z.push_back(z.back() + number(c.materials[p.set - 1].thickness));
  }
  const double half = z.back() / 2;
  for (double& face : z) face -= half;

  struct PlyStiffness {
    double q[3][3];
    double c, s;
  };
  std::vector<PlyStiffness> plies;
  for (std::size_t k = 0; k < c.plies.size(); ++k) {
    const Material& m = c.materials[c.plies[k].set - 1];
    const double e1 = number(m.e1), e2 = number(m.e2), nu12 = number(m.nu12);
    const double g12 = m.g12 ? number(m.g12) : e1 / (2 * (1 + nu12));
    const double d = 1 - nu12 * nu12 * e2 / e1;
    const double q11 = e1 / d, q22 = e2 / d, q12 = nu12 * e2 / d, q66 = g12;
    const double theta = number(c.plies[k].angle) * kPi / 180;
    const double co = std::cos(theta), si = std::sin(theta);
    const double c2 = co * co, s2 = si * si, c4 = c2 * c2, s4 = s2 * s2;
    PlyStiffness p{{}, co, si};
    p.q[0][0] = q11 * c4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * s4;
    p.q[1][1] = q11 * s4 + 2 * (q12 + 2 * q66) * s2 * c2 + q22 * c4;
    p.q[0][1] = p.q[1][0] = (q11 + q22 - 4 * q66) * s2 * c2 + q12 * (s4 + c4);
    p.q[0][2] = p.q[2][0] =
        (q11 - q12 - 2 * q66) * si * co * c2 + (q12 - q22 + 2 * q66) * si * s2 * co;
    p.q[1][2] = p.q[2][1] =
        (q11 - q12 - 2 * q66) * si * s2 * co + (q12 - q22 + 2 * q66) * si * co * c2;
    p.q[2][2] = (q11 + q22 - 2 * q12 - 2 * q66) * s2 * c2 + q66 * (s4 + c4);
    plies.push_back(p);
    const double zb = z[k], zt = z[k + 1];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        r.abd[i][j] += p.q[i][j] * (zt - zb);
        r.abd[i + 3][j] += p.q[i][j] * (zt * zt - zb * zb) / 2;
        r.abd[i][j + 3] += p.q[i][j] * (zt * zt - zb * zb) / 2;
        r.abd[i + 3][j + 3] += p.q[i][j] * (zt * zt * zt - zb * zb * zb) / 3;
      }
    }
  }
  r.compliance = clt::reference::inverse(r.abd);
  for (int i = 0; i < 6; ++i) r.loads[i] = number(c.loads[i]);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) r.strains[i] += r.compliance[i][j] * r.loads[j];
  }
  for (std::size_t k = 0; k < plies.size(); ++k) {
    const PlyStiffness& p = plies[k];
    const double zm = (z[k] + z[k + 1]) / 2;
    double sxy[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) sxy[i] += p.q[i][j] * (r.strains[j] + zm * r.strains[j + 3]);
    }
    const double c2 = p.c * p.c, s2 = p.s * p.s, cs = p.c * p.s;
    r.stresses.push_back({c2 * sxy[0] + s2 * sxy[1] + 2 * cs * sxy[2],
                          s2 * sxy[0] + c2 * sxy[1] - 2 * cs * sxy[2],
                          -cs * sxy[0] + cs * sxy[1] + (c2 - s2) * sxy[2]});
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// The numbers of a report: every E12.4 (or D12.4) field in order: 36 of the stiffness
// matrix row by row, 36 of the compliance matrix, 6 strains and curvatures, 3 per ply.

struct Field {
  double value;
  int exponent;  // the printed exponent: value = .dddd x 10^exponent
};

std::vector<Field> report_fields(const std::string& report) {
  static const std::regex kField(R"((-?\.\d{4})[ED]([+-]\d\d))");
  std::vector<Field> fields;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), kField);
       it != std::sregex_iterator(); ++it) {
    const int exponent = std::stoi((*it)[2]);
    fields.push_back({std::stod((*it)[1]) * std::pow(10.0, exponent), exponent});
  }
  return fields;
}

// One unit of the last printed digit of E12.4.
double unit_of(int exponent) { return std::pow(10.0, exponent - 4); }
int exponent_of(double x) {
  return x == 0 ? -99 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
}

// What a single-precision run may show where the exact value is 0 or cancels: a floor of
// 1e-5 of the natural scale of each printed quantity (from the reference).
struct Scales {
  std::vector<double> floor;  // per field, in report order
};

Scales noise_floors(const Reference& r) {
  constexpr double kRelative = 1e-5;
  Scales s;
  for (const Matrix* m : {&r.abd, &r.compliance}) {
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        s.floor.push_back(kRelative * std::sqrt(std::fabs((*m)[i][i] * (*m)[j][j])));
      }
    }
  }
  for (int i = 0; i < 6; ++i) {
    double scale = 0;
    for (int j = 0; j < 6; ++j) {
      scale +=
          std::sqrt(std::fabs(r.compliance[i][i] * r.compliance[j][j])) * std::fabs(r.loads[j]);
    }
    s.floor.push_back(kRelative * scale);
  }
  double stress_scale = 0;
  for (const auto& ply : r.stresses) {
    for (double v : ply) stress_scale = std::max(stress_scale, std::fabs(v));
  }
  for (std::size_t k = 0; k < 3 * r.stresses.size(); ++k) {
    s.floor.push_back(kRelative * stress_scale);
  }
  return s;
}

std::vector<double> reference_values(const Reference& r) {
  std::vector<double> v;
  for (const Matrix* m : {&r.abd, &r.compliance}) {
    for (const auto& row : *m) v.insert(v.end(), row.begin(), row.end());
  }
  v.insert(v.end(), r.strains.begin(), r.strains.end());
  for (const auto& ply : r.stresses) v.insert(v.end(), ply.begin(), ply.end());
  return v;
}

std::string field_name(std::size_t i) {
  if (i < 36)
    return "stiffness (" + std::to_string(i / 6 + 1) + ", " + std::to_string(i % 6 + 1) + ")";
  if (i < 72) {
    return "compliance (" + std::to_string((i - 36) / 6 + 1) + ", " +
           std::to_string((i - 36) % 6 + 1) + ")";
  }
  if (i < 78) return "strain " + std::to_string(i - 72 + 1);
  return "ply " + std::to_string((i - 78) / 3 + 1) + " stress " + std::to_string((i - 78) % 3 + 1);
}

// Every printed number within one unit of its last digit of the reference (or under the
// noise floor where the reference is 0 or cancels).
void ExpectReportMatchesReference(const std::string& report, const LaminateCase& c) {
  const Reference r = classical_lamination(c);
  const std::vector<double> expected = reference_values(r);
  const Scales scales = noise_floors(r);
  const std::vector<Field> fields = report_fields(report);
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const double tolerance = unit_of(std::max(fields[i].exponent, exponent_of(expected[i])));
    EXPECT_NEAR(fields[i].value, expected[i], tolerance + scales.floor[i]) << field_name(i);
  }
}

// ---------------------------------------------------------------------------------------
// Laminates with their replies

const Material kT300{"130000", "4650", "0.35", "4650", "0.13"};
const Material kGlass15{"38000", "9000", "0.32", "3600", "1.5"};
const Material kGlass10{"38000", "9000", "0.32", "3600", "1.0"};

// Aerospatiale composite stress manual MTS006, Example C6: 20 T300/BSL914 plies, symmetric,
// in-plane loads; here every ply names one of ten identical material sets in turn.
LaminateCase aerospatiale_c6() {
  LaminateCase c{"TenSetsTwentyPlies", {}, {}, {"308.3", "-22.2", "449.2", "0", "0", "0"}};
  c.materials.assign(10, kT300);
  const char* angles[20] = {"45", "-45", "0",   "90", "0",  "90", "45", "-45", "0",   "90",
                            "90", "0",   "-45", "45", "90", "0",  "90", "0",   "-45", "45"};
  for (int k = 0; k < 20; ++k) c.plies.push_back({k % 10 + 1, angles[k]});
  return c;
}

// Berthelot, Composite Materials (Springer 1999), Example 14.5.5: an unsymmetric glass/epoxy
// laminate of unequal plies (two material sets) under membrane loads.
const LaminateCase kBerthelot{"TwoMaterials",
                              {kGlass15, kGlass10},
                              {{1, "15"}, {2, "-30"}, {1, "-15"}, {2, "30"}},
                              {"1000", "500", "250", "0", "0", "0"}};

// One isotropic ply 0.001 thick: D / A ~ h^2 / 12, RCOND = (1 - nu) h^2 / (24 (1 + nu)).
const LaminateCase kThinIsotropic{"ThinIsotropicPly",
                                  {{"1000", "1000", "0.3", nullptr, "0.001"}},
                                  {{1, "0"}},
                                  {"1", "0", "0", "0", "0", "0"},
                                  "7"};

// A ply whose shear modulus is 1e-9 of its other moduli: its S-bar is ill-conditioned.
const LaminateCase kWeakShear{"WeakShearPly",
                              {{"10", "1", "0.3", "0.5", "1"}, {"1", "0.9", "0.3", "1e-9", "1"}},
                              {{1, "30"}, {2, "0"}},
                              {"1", "0", "0.5", "0.2", "0", "0"},
                              "-3"};

// One orthotropic ply at 0 under Nx, for the decks whose closing reply is refused.
const LaminateCase kSinglePlyBadClosingReply{"SinglePlyBadClosingReply",
                                             {{"100", "10", "0.3", "5", "1"}},
                                             {{1, "0"}},
                                             {"1", "0", "0", "0", "0", "0"},
                                             "1.5"};
const LaminateCase kSinglePlyNoClosingReply{"SinglePlyNoClosingReply",
                                            {{"100", "10", "0.3", "5", "1"}},
                                            {{1, "0"}},
                                            {"1", "0", "0", "0", "0", "0"},
                                            nullptr};

// Regular laminates for the comparison with plate.
const LaminateCase kCrossPly{
    "UnsymmetricCrossPly",
    {{"181000", "10300", "0.28", "7170", "0.125"}, {"38600", "8270", "0.26", "4140", "0.25"}},
    {{1, "0"}, {2, "90"}, {1, "0"}, {2, "0"}},
    {"100", "-20", "0", "15", "0", "0"}};
const LaminateCase kMixedAngles{
    "MixedAnglesAndIsotropicCore",
    {{"135000", "10000", "0.27", "5000", "0.125"}, {"70000", "70000", "0.33", nullptr, "0.5"}},
    {{1, "20"}, {1, "-50"}, {2, "0"}, {1, "75"}, {1, "10"}},
    {"120", "-40", "60", "340", "-25", "12"}};

// ---------------------------------------------------------------------------------------
// Committed reports against the reference

struct DeckCase {
  const char* name;
  fs::path deck;  // NAME.in beside NAME.out
  LaminateCase laminate;
};

void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.name; }

class VerifiedReportTest : public testing::TestWithParam<DeckCase> {};

INSTANTIATE_TEST_SUITE_P(
    Lamcalc, VerifiedReportTest,
    testing::Values(
        DeckCase{"TenSetsTwentyPlies", fs::path(TESTDATA_DIR) / "ten_sets_twenty_plies.in",
                 aerospatiale_c6()},
        DeckCase{"ThinIsotropicPly", fs::path(TESTDATA_DIR) / "thin_isotropic_ply.in",
                 kThinIsotropic},
        DeckCase{"WeakShearPly", fs::path(TESTDATA_DIR) / "weak_shear_ply.in", kWeakShear},
        DeckCase{"ClosingReplyNotInteger", fs::path(TESTDATA_DIR) / "closing_reply_not_integer.in",
                 kSinglePlyBadClosingReply},
        DeckCase{"EndOfInputAtClosingPrompt",
                 fs::path(TESTDATA_DIR) / "end_of_input_at_closing_prompt.in",
                 kSinglePlyNoClosingReply},
        DeckCase{"ExampleTwoMaterials", fs::path(EXAMPLES_DIR) / "lamcalc_two_materials.in",
                 kBerthelot}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(VerifiedReportTest, NumbersAgreeWithDoublePrecisionLaminationTheory) {
  const DeckCase& c = GetParam();
  ASSERT_EQ(read_file(c.deck), deck_text(c.laminate)) << "the deck is not the laminate's";
  fs::path expected = c.deck;
  ExpectReportMatchesReference(read_file(expected.replace_extension(".out")), c.laminate);
}

TEST(Lamcalc, AerospatialeC6PublishedPlyStresses) {
  // Aerospatiale MTS006 Example C6: material-axis stresses (MPa) by ply angle, printed
  // to 0.1 MPa; eps0 = (2262, -673, 10807) microstrain.
  const RunResult run =
      run_lamcalc_on(read_file(fs::path(TESTDATA_DIR) / "ten_sets_twenty_plies.in"));
  const std::vector<Field> f = report_fields(run.out);
  ASSERT_EQ(f.size(), 78u + 60u);
  EXPECT_NEAR(f[72].value, 2262e-6, 0.5e-6);
  EXPECT_NEAR(f[73].value, -673e-6, 0.5e-6);
  EXPECT_NEAR(f[74].value, 10807e-6, 5e-6);  // printed to four digits: 0.1081E-01
  struct Published {
    int ply;  // a ply of that angle in the stacking
    double s1, s2, s12;
  };
  for (const Published& p : {Published{1, 801.7, -11.4, -13.6}, Published{2, -591.7, 21.4, 13.6},
                             Published{3, 294.2, 0.6, 50.3}, Published{4, -84.2, 9.5, -50.3}}) {
    const std::size_t at = 78 + 3 * static_cast<std::size_t>(p.ply - 1);
    EXPECT_NEAR(f[at].value, p.s1, 0.06) << "ply " << p.ply;
    EXPECT_NEAR(f[at + 1].value, p.s2, 0.06) << "ply " << p.ply;
    EXPECT_NEAR(f[at + 2].value, p.s12, 0.06) << "ply " << p.ply;
  }
}

TEST(Lamcalc, BerthelotPublishedLaminate) {
  // Berthelot Example 14.5.5: A, B, D (N/mm, N, N mm), eps0, kappa (1/mm), to one unit of
  // the last printed digit; and the mid-surface stresses in material axes (MPa) averaged
  // from the book's face values, which it gives to about 1 MPa.
  const RunResult run =
      run_lamcalc_on(read_file(fs::path(EXAMPLES_DIR) / "lamcalc_two_materials.in"));
  const std::vector<Field> f = report_fields(run.out);
  ASSERT_EQ(f.size(), 78u + 12u);
  auto expect_printed = [&](std::size_t i, double published) {
    EXPECT_NEAR(f[i].value, published, unit_of(f[i].exponent)) << field_name(i);
  };
  auto k = [](int i, int j) { return static_cast<std::size_t>(6 * (i - 1) + (j - 1)); };
  expect_printed(k(1, 1), 158.22e3);
  expect_printed(k(1, 2), 30.432e3);
  expect_printed(k(2, 2), 51.277e3);
  expect_printed(k(3, 3), 33.676e3);
  expect_printed(k(1, 4), -13.384e3);
  expect_printed(k(2, 5), 2.9342e3);
  expect_printed(k(2, 6), 5.9258e3);
  expect_printed(k(6, 1), -1.6154e3);
  expect_printed(k(4, 4), 327.38e3);
  expect_printed(k(5, 5), 107.32e3);
  expect_printed(k(4, 6), 60.686e3);
  expect_printed(k(5, 6), 15.438e3);
  expect_printed(k(6, 6), 71.025e3);
  const double strains[6] = {5.064e-3, 6.897e-3, 7.836e-3, 0.580e-3, -1.027e-3, -1.309e-3};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(f[72 + i].value, strains[i], 0.001e-3) << field_name(72 + i);
  }
  const double mid[4][3] = {{286, 74.5, 40}, {99, 101.5, 7}, {172, 83, 20}, {325.5, 51, 5.2}};
  for (std::size_t p = 0; p < 4; ++p) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(f[78 + 3 * p + i].value, mid[p][i], 1.5) << field_name(78 + 3 * p + i);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The same laminate through plate

class AgreesWithPlateTest : public testing::TestWithParam<LaminateCase> {};

INSTANTIATE_TEST_SUITE_P(Lamcalc, AgreesWithPlateTest,
                         testing::Values(aerospatiale_c6(), kBerthelot, kCrossPly, kMixedAngles),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(AgreesWithPlateTest, ToTheLastPrintedDigitOrWithinOneUnit) {
  const std::string deck = deck_text(GetParam());
  const RunResult lamcalc = run_lamcalc_on(deck);
  const RunResult plate = run_plate_on(deck_text(GetParam(), true));  // the closing reply unread
  ASSERT_EQ(lamcalc.status, 0);
  ASSERT_EQ(plate.status, 0);
  const std::vector<Field> ours = report_fields(lamcalc.out);
  const std::vector<Field> theirs = report_fields(plate.out);
  ASSERT_EQ(ours.size(), theirs.size());
  const Scales scales = noise_floors(classical_lamination(GetParam()));
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const double unit = unit_of(std::max(ours[i].exponent, theirs[i].exponent));
    EXPECT_NEAR(ours[i].value, theirs[i].value, 1.0001 * unit + scales.floor[i]) << field_name(i);
  }
}

// ---------------------------------------------------------------------------------------
// Whole runs and their landmarks

TEST(Lamcalc, EveryDeckGivesItsReportAndStatus) {
  int decks = 0;
  for (const auto& entry : fs::directory_iterator(TESTDATA_DIR)) {
    if (entry.path().extension() != ".in") continue;
    ++decks;
    fs::path path = entry.path();
    const RunResult run = run_lamcalc_on(read_file(path));
    const std::string name = path.stem().string();
    EXPECT_EQ(run.out, read_file(path.replace_extension(".out"))) << name;
    const fs::path status_file = path.replace_extension(".status");
    const int status = fs::exists(status_file) ? std::stoi(read_file(status_file)) : 0;
    EXPECT_EQ(run.status, status) << name;
  }
  EXPECT_GT(decks, 0);
}

TEST(Lamcalc, LaminateWithoutPliesStopsAfterTheStiffnessReport) {
  const RunResult run = run_lamcalc_on(read_file(fs::path(TESTDATA_DIR) / "no_plies.in"));
  EXPECT_EQ(run.status, kLibraryStopStatus);
  const std::string zero_row =
      "\r\n      .0000E+00   .0000E+00   .0000E+00     .0000E+00   .0000E+00   .0000E+00";
  EXPECT_EQ(count(run.out, zero_row), 6u);
  const std::size_t fatal = run.out.find("\r\n\r\n*** FATAL    ERROR 2 from LINRG.  ");
  ASSERT_NE(fatal, std::string::npos);
  EXPECT_GT(fatal, run.out.rfind(zero_row));
  EXPECT_TRUE(run.out.ends_with("close to zero.\r\nStop - Program terminated.\r\n\r\n"));
  EXPECT_EQ(run.out.find("compliance"), std::string::npos);
  EXPECT_EQ(run.out.find("input tractions"), std::string::npos);
}

TEST(Lamcalc, SingularPlyStopsDuringAssembly) {
  const RunResult run = run_lamcalc_on(read_file(fs::path(TESTDATA_DIR) / "singular_ply.in"));
  EXPECT_EQ(run.status, kLibraryStopStatus);
  EXPECT_EQ(count(run.out, "*** FATAL    ERROR 2 from LINRG."), 1u);
  EXPECT_EQ(run.out.find("laminate stiffness matrix:"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\r\nStop - Program terminated.\r\n\r\n"));
}

// RCOND from the warning text.
std::vector<double> warned_rconds(const std::string& out) {
  static const std::regex kRcond(R"(RCOND =\r\n\*\*\* {10}(\d\.\d{6}E[+-]\d\d)\.  The inverse)");
  std::vector<double> rconds;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kRcond); it != std::sregex_iterator();
       ++it) {
    rconds.push_back(std::stod((*it)[1]));
  }
  return rconds;
}

TEST(Lamcalc, IllConditionedLaminateWarnsWithItsRcondAndGoesOn) {
  const RunResult run = run_lamcalc_on(deck_text(kThinIsotropic));
  EXPECT_EQ(run.status, 0);
  const std::vector<double> rconds = warned_rconds(run.out);
  ASSERT_EQ(rconds.size(), 1u);
  // Closed form for one isotropic ply: ||ABD||_1 = E h / (1 - nu) (column 1) and
  // ||ABD^-1||_1 = 12 / (G h^3) (column 6), so RCOND = (1 - nu) h^2 / (24 (1 + nu)).
  const double h = 0.001, nu = 0.3;
  EXPECT_NEAR(rconds[0], (1 - nu) * h * h / (24 * (1 + nu)), 1e-5 * rconds[0]);
  const std::size_t warning = run.out.find("*** WARNING  ERROR 1 from LINRG.");
  EXPECT_GT(warning, run.out.find("laminate stiffness matrix:"));
  EXPECT_LT(warning, run.out.find("laminate compliance matrix:"));
}

TEST(Lamcalc, IllConditionedPlyWarnsDuringAssemblyAndBeforeItsStresses) {
  const RunResult run = run_lamcalc_on(deck_text(kWeakShear));
  EXPECT_EQ(run.status, 0);
  const std::vector<double> rconds = warned_rconds(run.out);
  ASSERT_EQ(rconds.size(), 2u);
  // At angle 0, S-bar = S: ||S||_1 = 1 / G12 and ||Q||_1 = Q11 + Q12 = E1 (1 + nu12 E2/E1)
  // / (1 - nu12^2 E2 / E1).
  const double e1 = 1, e2 = 0.9, nu = 0.3, g12 = 1e-9;
  const double q_norm = (e1 + nu * e2) / (1 - nu * nu * e2 / e1);
  for (double r : rconds) EXPECT_NEAR(r, g12 / q_norm, 1e-5 * r);
  const std::size_t first = run.out.find("*** WARNING");
  const std::size_t second = run.out.find("*** WARNING", first + 1);
  EXPECT_LT(first, run.out.find("laminate stiffness matrix:"));
  EXPECT_GT(second, run.out.find("\r\n   1 "));
  EXPECT_LT(second, run.out.find("\r\n   2 "));
}

// Plies of one kind share one inversion, but each of them is warned about at its own
// visits: plies 1 and 3 of the weak-shear kind during the assembly and before their own
// stress lines, ply 2 (another kind) never.
TEST(Lamcalc, EveryPlyOfAnIllConditionedKindIsWarnedAboutAtItsOwnVisits) {
  LaminateCase c = kWeakShear;
  c.plies = {{2, "0"}, {1, "30"}, {2, "0"}};
  const RunResult run = run_lamcalc_on(deck_text(c));
  EXPECT_EQ(run.status, 0);
  std::vector<std::size_t> at;
  for (std::size_t i = run.out.find("*** WARNING"); i != std::string::npos;
       i = run.out.find("*** WARNING", i + 1)) {
    at.push_back(i);
  }
  ASSERT_EQ(at.size(), 4u) << run.out;
  const std::size_t stiffness = run.out.find("laminate stiffness matrix:");
  const std::size_t ply[] = {run.out.find("\r\n   1 "), run.out.find("\r\n   2 "),
                             run.out.find("\r\n   3 ")};
  EXPECT_LT(at[1], stiffness);
  EXPECT_GT(at[2], stiffness);
  EXPECT_LT(at[2], ply[0]);
  EXPECT_GT(at[3], ply[1]);
  EXPECT_LT(at[3], ply[2]);
}

// Moduli near the top of the single-precision range make a ply's compliance so small that
// LAPACK's condition estimate scales its solves and gives up with RCOND = 0: the ply is
// warned about during the assembly and before its stresses, though its condition number
// is modest.
TEST(Lamcalc, TinyComplianceWarnsWithAnRcondOfZero) {
  const RunResult run = run_lamcalc_on(
      "9.82413496e+37\n6.56943149e+33\n5.63055801\n2.25727413e+35\n1\n-1\n"
      "1\n62.1072998\n-1\n1\n0\n0\n0\n0\n0\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(count(run.out, "*** WARNING  ERROR 1 from LINRG."), 2u) << run.out;
  EXPECT_EQ(count(run.out, "RCOND =\r\n***          .000000E+00.  The inverse"), 2u);
}

TEST(Lamcalc, DialoguesStopByThemselvesAtTheirCapacities) {
  const RunResult run = run_lamcalc_on(deck_text(aerospatiale_c6()));
  EXPECT_EQ(count(run.out, "\r\nMaterial "), 10u);
  EXPECT_EQ(count(run.out, "\r\nMaterial          10: \r\nEnter modulus"), 1u);
  EXPECT_EQ(count(run.out,
                  "\r\nDefine layup sequence, starting at bottom...\r\n"
                  "   (use negative material set number to stop)\r\n\r\n"
                  "enter material set number for ply number"),
            20u);
  EXPECT_NE(run.out.find("ply number 20: \r\nenter ply angle: \r\n\r\nlaminate stiffness matrix:"),
            std::string::npos);
}

}  // namespace
}  // namespace lamcalc
