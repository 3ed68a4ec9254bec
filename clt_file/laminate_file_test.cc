#include "clt_file/laminate_file.h"

#include <gtest/gtest.h>

#include <string>


namespace clt {
namespace {

// Line 1-6: a complete material.
constexpr const char* kMaterial =
    "[materials.cfrp]\n"
    "E1 = 140e3\n"
    "E2 = 9e3\n"
    "nu12 = 0.3\n"
    "G12 = 5e3\n"
    "t = 0.125\n";
constexpr const char* kLaminate = "[laminate]\nmaterial = \"cfrp\"\nlayup = \"[0/90]s\"\n";

TEST(LaminateFile, ReadsEveryPart) {
  const std::string text = std::string(kMaterial) +
                           "alpha1 = -0.3e-6\nalpha2 = 28e-6\nbeta2 = 4e-3\n"
                           "Xt = 1500\nXc = 1200\nYt = 50\nYc = 250\nS = 70\n"
                           "[materials.glass]\nE1 = 38000\nE2 = 9000\nnu12 = 0.32\n"
                           "G12 = 3600\nt = 0.25\n"
                           "[laminate]\nmaterial = \"glass\"\nplies = [\n"
                           "  { material = \"cfrp\", angle = 45 },\n"
                           "  { angle = -30.5, t = 0.5 },\n"
                           "]\n"
                           "[[loads]]\nN = [1, 2, 3]\ndelta_T = -160\n"
                           "[[loads]]\nname = \"bending\"\nM = [4, 5.5, 6]\ndelta_C = 0.01\n";
  const LaminateFile in = read_laminate_file(text, "f.toml");
  ASSERT_EQ(in.laminate.materials.size(), 2u);
  const Material& cfrp = in.laminate.materials[0];
  EXPECT_EQ(cfrp.name, "cfrp");
  EXPECT_EQ(cfrp.lamina.e1, 140e3);
  EXPECT_EQ(cfrp.lamina.alpha2, 28e-6);
  EXPECT_EQ(cfrp.lamina.beta1, 0);
  EXPECT_EQ(cfrp.lamina.beta2, 4e-3);
  ASSERT_TRUE(cfrp.strengths);
  EXPECT_EQ(cfrp.strengths->yc, 250);
  EXPECT_FALSE(in.laminate.materials[1].strengths);
  ASSERT_EQ(in.laminate.plies.size(), 2u);
  EXPECT_EQ(in.laminate.plies[0].material, 0u);
  EXPECT_EQ(in.laminate.plies[0].thickness, 0.125);  // the material's
  EXPECT_EQ(in.laminate.plies[1].material, 1u);      // the laminate's material by default
  EXPECT_EQ(in.laminate.plies[1].angle, -30.5);
  EXPECT_EQ(in.laminate.plies[1].thickness, 0.5);
  EXPECT_FALSE(in.laminate.has_strengths());
  ASSERT_EQ(in.load_cases.size(), 2u);
  EXPECT_EQ(in.load_cases[0].name, "case 1");
  EXPECT_EQ(in.load_cases[0].resultants, (Vector6d{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(in.load_cases[0].delta_t, -160);
  EXPECT_EQ(in.load_cases[1].name, "bending");
  EXPECT_EQ(in.load_cases[1].resultants, (Vector6d{0, 0, 0, 4, 5.5, 6}));
  EXPECT_EQ(in.load_cases[1].delta_c, 0.01);
}

TEST(LaminateFile, OneLoadsTableOrNone) {
  const std::string base = std::string(kMaterial) + kLaminate;
  const LaminateFile one = read_laminate_file(base + "[loads]\nN = [1, 0, 0]\n", "f");
  ASSERT_EQ(one.load_cases.size(), 1u);
  EXPECT_EQ(one.load_cases[0].name, "case 1");
  EXPECT_TRUE(read_laminate_file(base, "f").load_cases.empty());
  EXPECT_EQ(read_laminate_file(base, "f").laminate.plies.size(), 4u);
}

struct RefusalCase {
  const char* name;
  std::string text;
  unsigned line, column;  // 0: no position
  const char* fragment;   // part of the message
};

class Refused : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, AtItsPlace) {
  const RefusalCase& c = GetParam();
  try {
    analyse_file(read_laminate_file(c.text, "f.toml"));
    FAIL() << "accepted";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    EXPECT_EQ(e.where().line, c.line) << e.what();
    EXPECT_EQ(e.where().column, c.column) << e.what();
  }
}

std::string with(const std::string& material_lines, const std::string& rest = kLaminate) {
  return std::string(kMaterial) + material_lines + rest;
}

INSTANTIATE_TEST_SUITE_P(
    LaminateFile, Refused,
    testing::Values(
        RefusalCase{"UnreadableToml", with("E3 = = 1\n"), 7, 6, "not valid TOML"},
        RefusalCase{"UnknownTopLevelKey", with("", std::string(kLaminate) + "[load]\n"), 10, 2,
                    "unknown key \"load\""},
        RefusalCase{"MisspeltKey", with("alpha_1 = 1e-6\n"), 7, 1, "unknown key \"alpha_1\""},
        RefusalCase{
            "MissingRequiredValue",
            "[materials.cfrp]\nE1 = 1\nE2 = 1\nnu12 = 0.3\nt = 1\n" + std::string(kLaminate), 1, 1,
            "no G12"},
        RefusalCase{"TextForNumber", with("Xt = \"1500\"\n"), 7, 6, "must be a number"},
        RefusalCase{"Infinity", with("alpha1 = inf\n"), 7, 10, "finite"},
        RefusalCase{"NotANumber", with("beta1 = nan\n"), 7, 9, "finite"},
        RefusalCase{"NonPositiveModulus",
                    "[materials.cfrp]\nE1 = 0\nE2 = 1\nnu12 = 0.3\nG12 = 1\nt = 1\n" +
                        std::string(kLaminate),
                    2, 6, "E1 must be positive"},
        RefusalCase{"NonPositivePlyThickness",
                    with("", "[laminate]\nplies = [{material = \"cfrp\", angle = 0, t = -1}]\n"), 8,
                    45, "t must be positive"},
        RefusalCase{"NonPositiveStrength", with("Xt = 1\nXc = 1\nYt = 1\nYc = 1\nS = 0\n"), 11, 5,
                    "S must be positive"},
        RefusalCase{"SomeStrengths", with("Xt = 1\nYc = 1\n"), 1, 1,
                    "2 of the five strengths; missing Xc, Yt, S"},
        RefusalCase{
            "IndefinitePlyStiffness",
            "[materials.cfrp]\nE1 = 4\nE2 = 1\nnu12 = 2\nG12 = 1\nt = 1\n" + std::string(kLaminate),
            4, 8, "not positive definite"},
        RefusalCase{"UnusedMaterialChecked",
                    with("[materials.spare]\nE1 = 1\nE2 = -1\nnu12 = 0\nG12 = 1\nt = 1\n"), 9, 6,
                    "material \"spare\" E2 must be positive"},
        RefusalCase{"NNotThreeNumbers", with("", std::string(kLaminate) + "[loads]\nN = [1, 2]\n"),
                    11, 5, "N must be an array of exactly three numbers"},
        RefusalCase{"MWithText", with("", std::string(kLaminate) + "[loads]\nM = [1, \"2\", 3]\n"),
                    11, 9, "M must be a number"},
        RefusalCase{"UnknownMaterial",
                    with("", "[laminate]\nplies = [{material = \"cfrq\", angle = 0}]\n"), 8, 22,
                    "unknown material \"cfrq\""},
        RefusalCase{"MalformedLayup",
                    with("", "[laminate]\nmaterial = \"cfrp\"\nlayup = \"[0/90\"\n"), 9, 9,
                    "malformed layup code"},
        RefusalCase{"LayupAndPlies", with("", std::string(kLaminate) + "plies = [{angle = 0}]\n"),
                    10, 9, "both layup and plies"},
        RefusalCase{"NeitherLayupNorPlies", with("", "[laminate]\nmaterial = \"cfrp\"\n"), 7, 1,
                    "neither layup nor plies"},
        RefusalCase{"NoPlies", with("", "[laminate]\nplies = []\n"), 8, 9, "no plies"},
        RefusalCase{"PlyWithoutAngle", with("", "[laminate]\nplies = [{material = \"cfrp\"}]\n"), 8,
                    10, "ply 1 has no angle"},
        RefusalCase{"NoLaminate", kMaterial, 0, 0, "no [laminate]"},
        // The cube of the face coordinates underflows, so D vanishes.
        RefusalCase{"SingularLaminate",
                    "[materials.cfrp]\nE1 = 1\nE2 = 1\nnu12 = 0\nG12 = 1\nt = 1e-120\n" +
                        std::string(kLaminate),
                    7, 1, "singular"},
        RefusalCase{"ResultNotFinite",
                    "[materials.cfrp]\nE1 = 1e-300\nE2 = 1e-300\nnu12 = 0\nG12 = 1e-300\nt = 1\n" +
                        std::string(kLaminate) + "[[loads]]\nN = [1e300, 0, 0]\n",
                    10, 1, "not finite"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace clt
