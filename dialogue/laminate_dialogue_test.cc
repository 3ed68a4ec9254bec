/*
 * Checks the material and layup dialogues by feeding them scripted replies and comparing the
 * prompts written, the laminate built or the refusal thrown. Most tests go through define, which
 * runs both dialogues on one input stream, so a script needs a negative reply to end the sets and
 * another to end the plies. The refusal cases are a table of scripts, each paired with a part of
 * the message it must produce.
 */
#include "dialogue/laminate_dialogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dialogue {
namespace {

using clt_legacy::InputError;
using clt_legacy::is_isotropic;
using clt_legacy::isotropic_shear_modulus;
using clt_legacy::kPlateCapacity;

TEST(Isotropy, RelativeDifferenceOfOneThousandthAsksForTheShearModulus) {
  EXPECT_TRUE(is_isotropic(200, 200));
  EXPECT_TRUE(is_isotropic(1000, 999.5f));  // 0.0005
  EXPECT_FALSE(is_isotropic(1000, 999));    // exactly 0.001 asks
  EXPECT_FALSE(is_isotropic(1000, 998));    // 0.002
  EXPECT_FALSE(is_isotropic(1000, 1001));   // the test is on the magnitude
  // 200 / (2 (1 + 0.25)) = 80.
  EXPECT_FLOAT_EQ(isotropic_shear_modulus(200, 0.25f), 80.0f);
}

// Runs both dialogues on `input`; the laminate is returned through `laminate`.
std::string define(const std::string& input, Laminate& laminate) {
  std::istringstream in(input);
  std::ostringstream out;
  Console console(in, out);
  material_dialogue(console, laminate, kPlateCapacity.sets);
  layup_dialogue(console, laminate, kPlateCapacity.plies);
  return out.str();
}

TEST(Dialogues, IsotropicSetSkipsTheShearModulusPrompt) {
  Laminate lam;
  // With E1 = E2 the fourth reply, 0.1, is the thickness. If G12 were asked after all, it would
  // take the 0.1 and every later reply would shift by one question.
  const std::string out = define("200\n200\n0.25\n0.1\n-1\n1\n30\n-1\n", lam);
  EXPECT_EQ(out.find("enter shear modulus"), std::string::npos);
  EXPECT_EQ(lam.set_count, 1);
  EXPECT_FLOAT_EQ(lam.set(1).g12, 80.0f);
  EXPECT_EQ(lam.ply_count, 1);
  EXPECT_EQ(lam.ply(1).set, 1);
  EXPECT_FLOAT_EQ(lam.ply(1).angle, 30.0f);
}

TEST(Dialogues, PromptsInOrder) {
  Laminate lam;
  // The stops are -2 and -5 here: the sign ends a dialogue, not the value -1. The doubled line end
  // before each ply prompt below comes from the empty record read_ply writes first.
  const std::string out = define("140\n10\n0.3\n5\n0.125\n-2\n1\n0\n-5\n", lam);
  EXPECT_EQ(out,
            "\r\nassign properties for lamina type  1...\r\n"
            "\r\nenter modulus in fiber direction..."
            "\r\n   (enter -1 to stop): "
            "\r\nenter modulus in transverse direction: "
            "\r\nenter principal Poisson ratio: "
            "\r\nenter shear modulus: "
            "\r\nenter ply thickness: "
            "\r\nassign properties for lamina type  2...\r\n"
            "\r\nenter modulus in fiber direction..."
            "\r\n   (enter -1 to stop): "
            "\r\ndefine layup sequence, starting at bottom..."
            "\r\n   (use negative material set number to stop)"
            "\r\n\r\nenter material set number for ply number  1: "
            "\r\nenter ply angle: "
            "\r\n\r\nenter material set number for ply number  2: ");
}

TEST(Dialogues, FaceCoordinatesAreMeasuredFromTheMidplane) {
  Laminate lam;
  // Three plies of 0.1 make 0.3 in all, so the faces lie at -0.15, -0.05, 0.05 and 0.15.
  define("100\n50\n0.3\n20\n0.1\n-1\n1\n0\n1\n0\n1\n0\n-1\n", lam);
  ASSERT_EQ(lam.ply_count, 3);
  EXPECT_FLOAT_EQ(lam.z_bottom(1), -0.15f);
  EXPECT_FLOAT_EQ(lam.z_top(1), -0.05f);
  EXPECT_NEAR(lam.z_top(2), 0.05f, 1e-8f);
  EXPECT_FLOAT_EQ(lam.z_top(3), 0.15f);
  // The midplane is compared with an absolute tolerance, because a relative one allows almost no
  // rounding around zero.
  EXPECT_NEAR(lam.z_mid(2), 0.0f, 1e-8f);
}

TEST(Dialogues, ImmediateStopsLeaveAnEmptyLaminate) {
  Laminate lam;
  define("-1\n-1\n", lam);
  EXPECT_EQ(lam.set_count, 0);
  EXPECT_EQ(lam.ply_count, 0);
  EXPECT_EQ(lam.z[0], 0.0f);
}

TEST(Dialogues, CapacityPromptsStillAppearAndANegativeReplyEndsNormally) {
  std::string input;
  // Fills the laminate exactly, to 10 sets and 20 plies, so the stops answer the prompts for set
  // 11 and ply 21. These counts must follow kPlateCapacity if it changes.
  for (int i = 0; i < 10; ++i) input += "100\n50\n0.3\n20\n0.1\n";
  input += "-1\n";
  for (int i = 0; i < 20; ++i) input += "1\n0\n";
  input += "-1\n";
  Laminate lam;
  const std::string out = define(input, lam);
  EXPECT_EQ(lam.set_count, 10);
  EXPECT_EQ(lam.ply_count, 20);
  EXPECT_NE(out.find("lamina type 11..."), std::string::npos);
  EXPECT_NE(out.find("ply number 21: "), std::string::npos);
}

// Holds bare pointers, so the texts behind them must outlive the tests; message_part need only
// occur somewhere in the message.
struct RefusalCase {
  const char* name;
  const char* input;
  const char* message_part;
};
// googletest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
class DialogueRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DialogueRefusalTest, RefusesWithAClearMessage) {
  Laminate lam;
  try {
    define(GetParam().input, lam);
    // Reached only when define throws nothing, meaning the input was wrongly taken.
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
  }
}

// Leaves out the closing negative reply, so that a caller can run past the capacity or add the
// stop itself.
std::string sets(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "100\n50\n0.3\n20\n0.1\n";
  return s;
}
std::string plies(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "1\n45\n";
  return s;
}
// Named strings at namespace scope, because the cases keep only c_str() and a temporary would
// leave that pointer dangling.
const std::string kEleventhSet = sets(11);
// The set number of ply 21 is refused as soon as it is read, so its angle is never reached.
const std::string kTwentyFirstPly = sets(1) + "-1\n" + plies(21);

// A zero transverse or shear modulus passes the material dialogue with no more than a warning; the
// refusal comes when ply 1 names the set, which is why those scripts go on to the layup. Set
// number 0 is not negative, so it is checked as a set and does not end the layup.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogueRefusalTest,
    testing::Values(
        RefusalCase{"ZeroFibreModulus", "0\n5\n0.3\n", "fibre modulus of 0"},
        RefusalCase{"IsotropicPoissonMinusOne", "100\n100\n-1\n", "Poisson ratio -1"},
        RefusalCase{"SetZero", "100\n50\n0.3\n20\n0.1\n-1\n0\n", "names material set 0"},
        RefusalCase{"SetAboveDefined", "100\n50\n0.3\n20\n0.1\n-1\n2\n", "only sets 1 to 1"},
        RefusalCase{"NoSetDefined", "-1\n1\n", "no material set is defined"},
        RefusalCase{"ZeroTransverseModulus", "100\n0\n0.3\n20\n0.1\n-1\n1\n",
                    "transverse modulus is 0"},
        RefusalCase{"ZeroShearModulus", "100\n50\n0.3\n0\n0.1\n-1\n1\n", "shear modulus is 0"},
        RefusalCase{"EleventhSet", kEleventhSet.c_str(), "at most 10 material sets"},
        RefusalCase{"TwentyFirstPly", kTwentyFirstPly.c_str(), "at most 20 plies"},
        RefusalCase{"EndOfInput", "100\n50\n", "end of input"},
        RefusalCase{"Unreadable", "100\nfifty\n", "\"fifty\""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dialogue
