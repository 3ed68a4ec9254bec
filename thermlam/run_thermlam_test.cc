// thermlam's own checks: what its refusals name, the published cool-down, and properties
// of the thermal analysis.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/report.h"

namespace thermlam {
namespace {

using laminate_tests::parse_report;
using laminate_tests::Program;
using laminate_tests::ProgramRun;
using laminate_tests::read_file;
using laminate_tests::Report;
using laminate_tests::source_path;
namespace ref = laminate_tests::reference;
using V3 = std::array<double, 3>;

// Runs the thermal program on the deck text as its input. A refusal comes back in the result's
// `refused` and `message`, so a test must check these before it reads numbers from `out`.
ProgramRun run_deck(const std::string& deck) {
  return laminate_tests::run_program(Program::kThermlam, deck);
}

// Splits at each CR LF pair and keeps whatever follows the last one as a final element, so
// "a\r\nb\r\n" gives "a", "b" and an empty string. Code that counts lines from the end has to
// allow for that element.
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

// Index of the first line equal to `text` as a whole, blanks included. A missing line fails the
// test without stopping it and returns `lines.size()`, which is not a valid index.
std::size_t find_line(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == text) return i;
  }
  ADD_FAILURE() << "no line \"" << text << "\" in the report";
  return lines.size();
}

// A complete report, read back.
Report read_report(const ProgramRun& run) {
  // These expectations do not end the test, so callers assert first that the run was not refused.
  EXPECT_FALSE(run.refused) << run.message;
  const Report r = parse_report(run.out);
  EXPECT_TRUE(r.has_stiffness && r.has_compliance && r.has_strains);
  return r;
}

// ---------------------------------------------------------------------------------------
// Refused input: what the message names. (Every deck's report, status and numbers are
// checked in tests/decks_test.cc.)

struct RefusalCase {
  // Serves both as the deck's file name in TESTDATA_DIR, without ".in", and as the test's name in
  // the suite. It must therefore be unique and hold only letters, digits and underscores.
  const char* name;
  const char* refusal;  // a fragment of the message
};

// googletest finds this overload by argument-dependent lookup and shows the case by name instead
// of dumping the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesWhatWasRefused) {
  const ProgramRun run = run_deck(
      read_file(std::filesystem::path(TESTDATA_DIR) / (std::string(GetParam().name) + ".in")));
  EXPECT_TRUE(run.refused);
  // Only a fragment is searched for, so the text around it may change without breaking the case;
  // on failure the whole message is shown.
  EXPECT_NE(run.message.find(GetParam().refusal), std::string::npos) << run.message;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"set_31_refused", "material set 31 is one too many: at most 30"},
        RefusalCase{"ply_51_refused", "ply 51 is one too many: at most 50"},
        RefusalCase{"unreadable_temperature", "reply \"hot\" to \"input temperature difference:\""},
        RefusalCase{"end_of_input", "end of input"},
        RefusalCase{"set_zero", "ply 2 names material set 0"},
        RefusalCase{"set_above_defined", "ply 2 names material set 2"},
        RefusalCase{"zero_fibre_modulus", "a fibre modulus of 0"},
        RefusalCase{"zero_transverse_modulus", "transverse modulus is 0"},
        RefusalCase{"zero_shear_modulus", "shear modulus is 0"},
        RefusalCase{"singular_ply",
                    "compliance of ply 1 (material set 1, angle 0) cannot be inverted"},
        RefusalCase{"no_plies", "the layup has no plies"},
        RefusalCase{"thermal_overflow", "the thermal part of the load column would leave"}),
    [](const auto& row) { return std::string(row.param.name); });

// The quasi-isotropic cool-down of the example: Aerospatiale composite stress manual
// MTS006, example V9.3 (T300/BSL914 [0/45/-45/90]s cured, delta T = -160):
// A11 = 55 580, A12 = 16 420, A66 = 19 560 N/mm (recomputed to 0.1 %), eps0 = -138.5
// microstrain, no curvature, every ply (-28.8, +28.8, 0) MPa in its material axes.
TEST(Thermlam, ReproducesThePublishedQuasiIsotropicCooldown) {
  const ProgramRun run = run_deck(read_file(source_path("examples/thermlam_cooldown.in")));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run);
  // The tolerance is relative: 0.2 % of 55580 is about 111 N/mm.
  EXPECT_NEAR(ref::at(r.stiffness, 1, 1), 55580, 0.002 * 55580);
  EXPECT_NEAR(ref::at(r.stiffness, 1, 2), 16420, 0.002 * 16420);
  EXPECT_NEAR(ref::at(r.stiffness, 3, 3), 19560, 0.002 * 19560);
  EXPECT_NEAR(r.strains[0], -138.5e-6, 0.3e-6);
  EXPECT_NEAR(r.strains[1], -138.5e-6, 0.3e-6);
  // Entry 2 is the shear strain and entries 3 to 5 are the curvatures.
  for (int i : {2, 3, 4, 5}) EXPECT_NEAR(r.strains[i], 0, 1e-8) << i;
  ASSERT_EQ(r.ply_stresses.size(), 8u);
  // The laminate shrinks equally in all directions, so each ply is held back by the same strain in
  // its own axes and one pair of values fits all eight.
  for (const V3& s : r.ply_stresses) {
    EXPECT_NEAR(s[0], -28.8, 0.05);
    EXPECT_NEAR(s[1], 28.8, 0.05);
    EXPECT_NEAR(s[2], 0, 1e-4);
  }
}

// ---------------------------------------------------------------------------------------
// Properties of the thermal analysis.

std::string deck_text(const std::vector<std::string>& values) {
  std::string text;
  // One reply to a line, the last one ended as well.
  for (const std::string& v : values) text += v + "\n";
  return text;
}

// The lines that carry numbers: matrix rows, strains, curvatures and ply stresses.
std::vector<std::string> number_lines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : report_lines(out)) {
    // The stiffness and compliance rows print some columns with a D exponent, but their first
    // three columns carry an E, so this search finds these rows too.
    if (line.find("E+") != std::string::npos || line.find("E-") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A zero temperature difference makes the thermal resultants and free strains vanish whatever the
// coefficients are. These are nonzero here, so a term that failed to scale with the temperature
// would show up as a difference from the plate program.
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
  // This deck differs from the plate deck in its replies only: the temperature comes first, and
  // each set's two coefficients stand between its shear modulus and its thickness.
  std::vector<std::string> thermlam_deck = {"0"};
  thermlam_deck.insert(thermlam_deck.end(), glass.begin(), glass.end());
  thermlam_deck.insert(thermlam_deck.end(), {"7e-6", "22e-6", "1.5"});
  thermlam_deck.insert(thermlam_deck.end(), carbon.begin(), carbon.end());
  thermlam_deck.insert(thermlam_deck.end(), {"-1e-6", "40e-6", "1.0", "-1"});
  thermlam_deck.insert(thermlam_deck.end(), layup.begin(), layup.end());
  thermlam_deck.insert(thermlam_deck.end(), loads.begin(), loads.end());

  const ProgramRun plate = laminate_tests::run_program(Program::kPlate, deck_text(plate_deck));
  ASSERT_EQ(plate.exit_status, 0) << plate.message;
  const ProgramRun run = run_deck(deck_text(thermlam_deck));
  ASSERT_FALSE(run.refused) << run.message;
  const std::vector<std::string> expected = number_lines(plate.out);
  // Six stiffness rows, six compliance rows, six strains and curvatures and four plies make 22
  // lines. Checking the count keeps two empty lists from passing as equal.
  ASSERT_EQ(expected.size(), 6u + 6u + 6u + 4u);
  EXPECT_EQ(number_lines(run.out), expected);
}

// With equal coefficients a ply expands alike in every direction, so its angle does not matter:
// all plies want the same strain and none restrains another, even in an unsymmetric layup.
TEST(Thermlam, EqualCoefficientsExpandFreelyWithoutStress) {
  // One orthotropic material, alpha_1 = alpha_2 = 25e-6, an unsymmetric layup.
  const double alpha = 25e-6, delta_t = -150;
  const ProgramRun run =
      run_deck(deck_text({"-150", "130000", "4650", "0.35", "4650", "25e-6", "25e-6", "0.13", "-1",
                          "1",    "0",      "1",    "45",   "1",    "-30",   "1",     "90",   "1",
                          "60",   "-1",     "0",    "0",    "0",    "0",     "0",     "0"}));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run);
  // The free strain is 25e-6 * -150 = -3.75e-3, and the five plies are 0.65 thick together.
  const double free = alpha * delta_t, h = 5 * 0.13;
  // Rounding to four significant digits can change a value by up to 5e-4 of itself.
  EXPECT_NEAR(r.strains[0], free, 5e-4 * std::fabs(free));
  EXPECT_NEAR(r.strains[1], free, 5e-4 * std::fabs(free));
  EXPECT_NEAR(r.strains[2], 0, 1e-5 * std::fabs(free));
  // Curvature times thickness is a strain, which can be measured against the free strain.
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.strains[i] * h, 0, 1e-5 * std::fabs(free)) << i;
  ASSERT_EQ(r.ply_stresses.size(), 5u);
  // Far below the stress that the free strain would cause if restrained, 130000 * 3.75e-3.
  for (const V3& s : r.ply_stresses) {
    // The bound works out at 1e-5 * 487.5, about 0.005.
    for (double v : s) EXPECT_NEAR(v, 0, 1e-5 * 130000 * std::fabs(free));
  }
}

TEST(Thermlam, SymmetricCrossPlyStaysFlatWithEqualStressesInLikePlies) {
  const ProgramRun run =
      run_deck(read_file(std::filesystem::path(TESTDATA_DIR) / "cross_ply_cooldown.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run);
  // Symmetry about the midplane cancels both the coupling stiffness and the thermal moments, so no
  // curvature may remain.
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.strains[i], 0, 1e-9) << i;
  ASSERT_EQ(r.ply_stresses.size(), 4u);
  EXPECT_GT(std::fabs(r.ply_stresses[0][1]), 1.0);  // the cool-down does stress the plies
  // Plies 0 and 3 mirror each other about the midplane, as do 1 and 2. The values compared are
  // those read back from the report, so like plies must print the same digits.
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(r.ply_stresses[0][i], r.ply_stresses[3][i])
        << "0-degree plies, stress " << i + 1;
    EXPECT_DOUBLE_EQ(r.ply_stresses[1][i], r.ply_stresses[2][i])
        << "90-degree plies, stress " << i + 1;
  }
}

TEST(Thermlam, UnsymmetricCrossPlyCurvesUnderTemperatureAlone) {
  const ProgramRun run =
      run_deck(read_file(std::filesystem::path(TESTDATA_DIR) / "unsymmetric_cross_ply.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const Report r = read_report(run);
  // Heated, the 0-degree bottom ply grows most across its fibres (along y): the laminate
  // bends about x with kappa-yy < 0, and by the 0/90 symmetry kappa-xx = -kappa-yy.
  EXPECT_LT(r.strains[4], -1e-3);
  // The bound on kappa-yy above keeps this from passing with both curvatures zero.
  EXPECT_NEAR(r.strains[3], -r.strains[4], 1e-3 * std::fabs(r.strains[4]));
}

TEST(Thermlam, FiftyPliesFitTheirNumberFields) {
  const ProgramRun run =
      run_deck(read_file(std::filesystem::path(TESTDATA_DIR) / "full_tables.in"));
  ASSERT_FALSE(run.refused) << run.message;
  const std::vector<std::string> lines = report_lines(run.out);
  // The 31st set and the 51st ply are still asked for; their negative replies end the
  // dialogues.
  find_line(lines, "assign properties for lamina type 30...");
  // The index returned is not needed; the call is made for the failure it records when the line is
  // absent.
  find_line(lines, "assign properties for lamina type 31...");
  find_line(lines, "enter material set number for ply number 50: ");
  find_line(lines, "enter material set number for ply number 51: ");
  const Report r = read_report(run);
  ASSERT_EQ(r.ply_stresses.size(), 50u);
  // The row of the last ply is fourth from the end, ahead of the stop record. Its first five
  // characters show that a two-digit ply number stays within its four columns and that a blank
  // still parts it from the first stress.
  EXPECT_EQ(lines[lines.size() - 4].substr(0, 5), "  50 ");
}

}  // namespace
}  // namespace thermlam
