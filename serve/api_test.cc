// The API's bodies: the reports byte for byte as the command line writes them (the committed
// reports, which the laminate.run tests hold to the program), the refusals with their
// positions, and the polar moduli against the closed forms of an off-axis lamina and of a
// quasi-isotropic laminate.
#include "serve/api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace serve {
namespace {

using Json = nlohmann::json;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Json parse(const std::string& text) {
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(doc.is_discarded()) << text;
  return doc;
}

// ---- The reports, as `laminate --format FORMAT FILE` writes them ----

struct ReportCase {
  const char* name;
  const char* file;  // NAME.toml, with NAME.json, NAME.csv and NAME.txt beside it
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, IsTheCommandLinesByteForByte) {
  const std::string base = std::string(SOURCE_DIR) + "/" + GetParam().file;
  const std::string toml = read(base + ".toml");
  const struct {
    ReportFormat format;
    const char* extension;
    const char* type;
  } formats[] = {{ReportFormat::kJson, ".json", "application/json"},
                 {ReportFormat::kCsv, ".csv", "text/csv; charset=utf-8"},
                 {ReportFormat::kText, ".txt", "text/plain; charset=utf-8"}};
  for (const auto& f : formats) {
    const Reply r = analyse_request(toml, f.format);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.content_type, f.type);
    EXPECT_EQ(r.body, read(base + f.extension)) << f.extension;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Api, Report,
    testing::Values(ReportCase{"KawCrossPly", "laminate/testdata/kaw_cross_ply"},
                    ReportCase{"Cure", "examples/laminate_cure"},
                    ReportCase{"Layup", "examples/laminate_layup"},
                    ReportCase{"LoadCases", "examples/laminate_load_cases"},
                    ReportCase{"TwoMaterials", "examples/laminate_two_materials"}),
    [](const auto& row) { return std::string(row.param.name); });

// The page's view: the report with the plies' faces in columns and each ply's lowest strength
// ratio, every number the whole report's own (the same double read back), and the rest of
// the report unchanged.
TEST(PageView, HoldsTheReportsOwnNumbers) {
  const std::vector<std::pair<const char*, std::size_t>> requests = {
      {"examples/laminate_strength", 0},
      {"examples/laminate_strength", 2},
      {"examples/laminate_load_cases", 0},
      {"examples/laminate_mixed", 0}};
  for (const auto& [file, only_case] : requests) {
    SCOPED_TRACE(std::string(file) + " case " + std::to_string(only_case));
    const std::string toml = read(std::string(SOURCE_DIR) + "/" + file + ".toml");
    Json whole = parse(analyse_request(toml, ReportFormat::kJson, only_case).body);
    const Reply r = analyse_request(toml, ReportFormat::kJson, only_case, /*page_view=*/true);
    ASSERT_EQ(r.status, 200) << r.body;
    const Json view = parse(r.body);
    ASSERT_EQ(view["plies"].size(), whole["load_cases"].size());
    for (std::size_t c = 0; c < view["plies"].size(); ++c) {
      Json& plies = whole["load_cases"][c]["plies"];
      const Json& v = view["plies"][c];
      ASSERT_EQ(v["angle"].size(), plies.size());
      for (std::size_t k = 0; k < plies.size(); ++k) {
        const Json& p = plies[k];
        EXPECT_EQ(v["angle"][k], p["angle"]) << k;
        EXPECT_EQ(v["z_bottom"][k], p["z_bottom"]) << k;
        EXPECT_EQ(v["z_top"][k], p["z_top"]) << k;
        const char* faces[] = {"bottom", "middle", "top"};
        for (std::size_t f = 0; f < 3; ++f) {
          const Json& face = p["faces"][faces[f]];
          const std::size_t i = 3 * k + f;
          EXPECT_EQ(v["z"][i], face["z"]) << k << faces[f];
          for (const char* key : {"strain_xy", "stress_xy", "strain_12", "stress_12"}) {
            for (std::size_t j = 0; j < 3; ++j) {
              EXPECT_EQ(v[key][j][i], face[key][j]) << key << " " << k << faces[f];
            }
          }
        }
        if (!p["faces"]["bottom"].contains("strength_ratio")) {
          EXPECT_FALSE(v.contains("lowest_ratio"));
          continue;
        }
        ASSERT_EQ(v["lowest_ratio"].size(), p["faces"]["bottom"]["strength_ratio"].size());
        for (const auto& [key, lowest] : v["lowest_ratio"].items()) {
          Json expected = nullptr;
          for (const char* face : faces) {
            const Json& ratio = p["faces"][face]["strength_ratio"][key];
            if (!ratio.is_null() && (expected.is_null() || ratio < expected)) expected = ratio;
          }
          EXPECT_EQ(lowest[k], expected) << key << " " << k;
        }
      }
      plies = Json::array();
    }
    EXPECT_EQ(view["report"], whole);
  }
}

// One case asked for: the whole report with that case alone in its load_cases.
TEST(OneCase, IsTheWholeReportWithThatCaseAlone) {
  const std::string toml = read(std::string(SOURCE_DIR) + "/examples/laminate_load_cases.toml");
  const Json whole = parse(analyse_request(toml, ReportFormat::kJson).body);
  const std::size_t cases = whole["load_cases"].size();
  ASSERT_GE(cases, 2u);
  for (std::size_t k = 1; k <= cases; ++k) {
    const Reply r = analyse_request(toml, ReportFormat::kJson, k);
    ASSERT_EQ(r.status, 200) << r.body;
    Json expected = whole;
    expected["load_cases"] = Json::array({whole["load_cases"][k - 1]});
    EXPECT_EQ(parse(r.body), expected) << "case " << k;
  }
  const Reply beyond = analyse_request(toml, ReportFormat::kJson, cases + 1);
  EXPECT_EQ(beyond.status, 400);
  EXPECT_EQ(parse(beyond.body)["error"],
            "no load case " + std::to_string(cases + 1) + ": the file has " + std::to_string(cases));
  // A fault in a case not asked for is still refused.
  const std::string bad = toml + "\n[[loads]]\nname = \"bad\"\nN = [1, 2]\n";
  EXPECT_EQ(analyse_request(bad, ReportFormat::kJson, 1).status, 422);
}

// ---- Refusals: 422 and the command line's message with <request> for the file's name ----

constexpr const char* kGoodMaterial =
    "[materials.cfrp]\nE1 = 140e3\nE2 = 9e3\nnu12 = 0.3\nG12 = 5e3\nt = 0.125\n\n";

struct RefusalCase {
  const char* name;
  std::string toml;
  unsigned line, column;  // 0: no position
  const char* message;    // what the message holds after "<request>:LINE:COLUMN: "
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, Gives422WithThePosition) {
  const RefusalCase& c = GetParam();
  for (const Reply& r : {analyse_request(c.toml, ReportFormat::kJson), laminate_request(c.toml)}) {
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.content_type, "application/json");
    const Json doc = parse(r.body);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.size(), 3u);
    const std::string prefix = "<request>:" + std::to_string(c.line) + ":" +
                               std::to_string(c.column) + ": ";
    const std::string error = doc["error"];
    EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(doc["line"], c.line);
    EXPECT_EQ(doc["column"], c.column);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Api, Refusal,
    testing::Values(
        RefusalCase{"UnknownKey",
                    "[materials.cfrp]\nE1 = 140e3\nE_2 = 9e3\nnu12 = 0.3\nG12 = 5e3\nt = 0.125\n"
                    "\n[laminate]\nmaterial = \"cfrp\"\nlayup = \"[0/90]s\"\n",
                    3, 1, "unknown key \"E_2\" in material \"cfrp\""},
        RefusalCase{"UnknownMaterial",
                    std::string(kGoodMaterial) + "[laminate]\nmaterial = \"gfrp\"\nlayup = \"[0]\"\n",
                    9, 12, "gfrp"},  // at the value
        RefusalCase{"MalformedLayupCode",
                    std::string(kGoodMaterial) + "[laminate]\nmaterial = \"cfrp\"\nlayup = \"[0/9\"\n",
                    10, 9, "[0/9"},  // at the value
        RefusalCase{"TomlSyntax", std::string(kGoodMaterial) + "[laminate\n", 8, 10, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Refusal, LoadCaseThatCannotBeAnalysedIsPlacedAtItsTable) {
  // Nx = 1e308 overflows the strains of the second case only.
  const std::string toml = std::string(kGoodMaterial) +
                           "[laminate]\nmaterial = \"cfrp\"\nlayup = \"[0/90]s\"\n\n"
                           "[[loads]]\nN = [1, 0, 0]\n\n[[loads]]\nN = [1e308, 1e308, 0]\n";
  const Reply r = analyse_request(toml, ReportFormat::kJson);
  ASSERT_EQ(r.status, 422) << r.body;
  const Json doc = parse(r.body);
  EXPECT_EQ(doc["line"], 15);
  // The laminate itself is sound: its own endpoint answers.
  EXPECT_EQ(laminate_request(toml).status, 200);
}

TEST(ErrorBody, EscapesTheMessageAndGivesNullWithoutAPosition) {
  const Json doc = parse(error_body("a \"quoted\"\nline\\", 0, 0));
  EXPECT_EQ(doc["error"], "a \"quoted\"\nline\\");
  EXPECT_TRUE(doc["line"].is_null());
  EXPECT_TRUE(doc["column"].is_null());
}

// ---- The laminate alone: plies and polar moduli ----

std::string one_material_laminate(const char* layup) {
  return "[materials.cfrp]\nE1 = 140e3\nE2 = 9e3\nnu12 = 0.3\nG12 = 5e3\nt = 0.125\n\n"
         "[laminate]\nmaterial = \"cfrp\"\nlayup = \"" +
         std::string(layup) + "\"\n";
}

constexpr double kE1 = 140e3, kE2 = 9e3, kNu12 = 0.3, kG12 = 5e3;

Json laminate_of(const std::string& toml) {
  const Reply r = laminate_request(toml);
  EXPECT_EQ(r.status, 200) << r.body;
  return parse(r.body);
}

TEST(Polar, OneAngleADegreeFrom0To180) {
  const Json polar = laminate_of(one_material_laminate("[0/90]s"))["polar"];
  ASSERT_EQ(polar["angle"].size(), 181u);
  for (std::size_t i = 0; i < 181; ++i) EXPECT_EQ(polar["angle"][i], double(i));
  for (const char* key : {"Ex", "Ey", "Gxy", "nu_xy"}) EXPECT_EQ(polar[key].size(), 181u) << key;
}

// A unidirectional lamina turned by theta: the textbook off-axis compliances
// 1/Ex = c^4/E1 + (1/G12 - 2 nu12/E1) c^2 s^2 + s^4/E2,
// 1/Gxy = 4 (1/E1 + 1/E2 + 2 nu12/E1 - 1/G12) c^2 s^2 + 1/G12 (Jones, Mechanics of Composite
// Materials, section 2.6).
// The direction theta is measured from the fibre of a 0 degree ply, so a ply at 30 degrees
// has its fibre modulus at theta = 30.
TEST(Polar, UnidirectionalLaminaFollowsTheOffAxisClosedForm) {
  const double fibre = 30;
  const Json polar = laminate_of(one_material_laminate("[30_4]"))["polar"];
  for (std::size_t i = 0; i <= 180; i += 5) {
    const double t = (double(i) - fibre) * M_PI / 180, c = std::cos(t), s = std::sin(t);
    const double ex = 1 / (std::pow(c, 4) / kE1 + (1 / kG12 - 2 * kNu12 / kE1) * c * c * s * s +
                           std::pow(s, 4) / kE2);
    const double gxy =
        1 / (4 * (1 / kE1 + 1 / kE2 + 2 * kNu12 / kE1 - 1 / kG12) * c * c * s * s + 1 / kG12);
    const double ts = (double(i) + 90 - fibre) * M_PI / 180, cs = std::cos(ts), ss = std::sin(ts);
    const double ey = 1 / (std::pow(cs, 4) / kE1 + (1 / kG12 - 2 * kNu12 / kE1) * cs * cs * ss * ss +
                           std::pow(ss, 4) / kE2);
    EXPECT_NEAR(polar["Ex"][i].get<double>() / ex, 1, 1e-12) << "theta " << i;
    EXPECT_NEAR(polar["Ey"][i].get<double>() / ey, 1, 1e-12) << "theta " << i;
    EXPECT_NEAR(polar["Gxy"][i].get<double>() / gxy, 1, 1e-12) << "theta " << i;
  }
  EXPECT_NEAR(polar["Ex"][30].get<double>() / kE1, 1, 1e-12);
  EXPECT_NEAR(polar["Ex"][120].get<double>() / kE2, 1, 1e-12);
}

// [0/+-60]s and [0/+-45/90]s are quasi-isotropic in the plane: the same Ex at every angle,
// Ey = Ex and Gxy = Ex / (2 (1 + nu_xy)).
TEST(Polar, QuasiIsotropicLaminateIsTheSameEveryWay) {
  for (const char* layup : {"[0/\u00b160]s", "[0/\u00b145/90]s"}) {
    const Json polar = laminate_of(one_material_laminate(layup))["polar"];
    const double ex0 = polar["Ex"][0], nu = polar["nu_xy"][0];
    for (std::size_t i = 0; i <= 180; ++i) {
      EXPECT_NEAR(polar["Ex"][i].get<double>() / ex0, 1, 1e-12) << layup << " theta " << i;
      EXPECT_NEAR(polar["Ey"][i].get<double>() / ex0, 1, 1e-12) << layup << " theta " << i;
      EXPECT_NEAR(polar["Gxy"][i].get<double>() / (ex0 / (2 * (1 + nu))), 1, 1e-12) << layup;
    }
  }
}

TEST(Polar, AtZeroItIsTheReportsEngineeringConstants) {
  const std::string toml = read(std::string(SOURCE_DIR) + "/examples/laminate_two_materials.toml");
  const Json report = parse(analyse_request(toml, ReportFormat::kJson).body);
  const Json polar = laminate_of(toml)["polar"];
  for (const char* key : {"Ex", "Ey", "Gxy", "nu_xy"}) {
    EXPECT_EQ(polar[key][0], report["engineering_constants"][key]) << key;
  }
}

TEST(LaminatePlies, StackToScaleFromTheBottom) {
  const std::string toml = read(std::string(SOURCE_DIR) + "/examples/laminate_two_materials.toml");
  const Json lam = laminate_of(toml);
  // carbon 0.125, carbon 0.125, glass 0.4 (its own), glass 0.2, carbon 0.125: h = 0.975.
  const double t[] = {0.125, 0.125, 0.4, 0.2, 0.125};
  const char* material[] = {"carbon", "carbon", "glass", "glass", "carbon"};
  const double angle[] = {0, 45, -45, 90, 30};
  EXPECT_DOUBLE_EQ(lam["thickness"].get<double>(), 0.975);
  ASSERT_EQ(lam["plies"].size(), 5u);
  double z = -0.975 / 2;
  for (std::size_t k = 0; k < 5; ++k) {
    const Json& p = lam["plies"][k];
    EXPECT_EQ(p["ply"], k + 1);
    EXPECT_EQ(p["material"], material[k]);
    EXPECT_EQ(p["angle"], angle[k]);
    EXPECT_DOUBLE_EQ(p["thickness"].get<double>(), t[k]);
    EXPECT_NEAR(p["z_bottom"].get<double>(), z, 1e-15);
    z += t[k];
    EXPECT_NEAR(p["z_top"].get<double>(), z, 1e-15);
  }
}

// ---- The file given on the command line ----

TEST(FileReply, GivesTheModelAsRead) {
  const std::string text = read(std::string(SOURCE_DIR) + "/examples/laminate_load_cases.toml");
  const Reply r = file_reply("cases.toml", text);
  EXPECT_EQ(r.status, 200);
  const Json doc = parse(r.body);
  EXPECT_EQ(doc["name"], "cases.toml");
  EXPECT_EQ(doc["text"], text);
  EXPECT_TRUE(doc["error"].is_null());
  const Json& model = doc["model"];
  ASSERT_EQ(model["materials"].size(), 1u);
  const Json& m = model["materials"][0];
  EXPECT_EQ(m["name"], "glass_epoxy");
  EXPECT_EQ(m["E1"], 38600);
  EXPECT_EQ(m["alpha2"], 22.1e-6);
  EXPECT_EQ(m["beta2"], 0.6);
  EXPECT_EQ(m["S"], 72);
  // [+-30/0]s
  const double angles[] = {30, -30, 0, 0, -30, 30};
  ASSERT_EQ(model["plies"].size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(model["plies"][k]["angle"], angles[k]);
    EXPECT_EQ(model["plies"][k]["t"], 0.25);
  }
  ASSERT_EQ(model["load_cases"].size(), 4u);
  EXPECT_EQ(model["load_cases"][1]["name"], "shear and bending");
  EXPECT_EQ(model["load_cases"][1]["N"], Json::array({0, 0, 50}));
  EXPECT_EQ(model["load_cases"][1]["M"], Json::array({5, 0, 0}));
  EXPECT_EQ(model["load_cases"][3]["delta_T"], 60);
  EXPECT_EQ(model["load_cases"][3]["delta_C"], 0.01);
}

// What the form needs to analyse the file as the command line does: the Tsai-Wu parameter
// and the prescribed deformations (examples/laminate_mixed.toml).
TEST(FileReply, GivesTheCriterionParameterAndThePrescribedDeformations) {
  const std::string text = read(std::string(SOURCE_DIR) + "/examples/laminate_mixed.toml");
  const Json model = parse(file_reply("mixed.toml", text).body)["model"];
  ASSERT_EQ(model["materials"].size(), 2u);
  // Not given: the defaults.
  EXPECT_EQ(model["materials"][0]["f12_star"], -0.5);
  EXPECT_EQ(model["materials"][0]["p_perp_par_t"], 0.3);
  EXPECT_EQ(model["materials"][0]["p_perp_par_c"], 0.25);
  const Json& cases = model["load_cases"];
  ASSERT_GE(cases.size(), 2u);
  EXPECT_EQ(cases[0]["prescribed"], Json::parse(R"({"kappa_x": 0, "kappa_y": 0, "kappa_xy": 0})"));
  EXPECT_EQ(cases[1]["prescribed"], Json::parse(R"({"eps_x": 0.004, "kappa_x": 0})"));
  const Json plain = parse(file_reply("cases.toml", read(std::string(SOURCE_DIR) +
                                                         "/examples/laminate_load_cases.toml"))
                               .body)["model"];
  EXPECT_EQ(plain["load_cases"][0]["prescribed"], Json::object());
  EXPECT_EQ(plain["degradation"], 1e-6);  // not given: the default
  const Json strength = parse(file_reply("s.toml", "[materials.m]\nE1 = 1e5\nE2 = 1e4\nnu12 = 0.3\n"
                                                   "G12 = 5e3\nt = 1\n[laminate]\nmaterial = \"m\"\n"
                                                   "layup = \"[0]\"\n[analysis]\ndegradation = 0.01\n")
                                  .body)["model"];
  EXPECT_EQ(strength["degradation"], 0.01);
}

// The shipped library under the names a file gives it; the values of Tsai & Hahn (1980),
// Tables 1.7 and 7.1, for T300/5208 and no t where Soden et al. (1998) give none.
TEST(MaterialsReply, ListsTheShippedLibrary) {
  const Reply r = materials_reply();
  EXPECT_EQ(r.status, 200);
  const Json doc = parse(r.body);
  EXPECT_EQ(doc["units"], "MPa, mm, 1/K");
  const Json* t300 = nullptr;
  const Json* as4 = nullptr;
  for (const Json& m : doc["materials"]) {
    if (m["name"] == "library:T300/5208") t300 = &m;
    if (m["name"] == "library:AS4/3501-6") as4 = &m;
  }
  ASSERT_TRUE(t300 && as4);
  EXPECT_EQ((*t300)["E1"], 181000);
  EXPECT_EQ((*t300)["G12"], 7170);
  EXPECT_EQ((*t300)["t"], 0.125);
  EXPECT_EQ((*t300)["Yc"], 246);
  EXPECT_FALSE(as4->contains("t"));
  EXPECT_FALSE(as4->contains("alpha1"));
  EXPECT_EQ((*as4)["Xc"], 1480);
  // Every name the list gives is one a laminate file can use.
  for (const Json& m : doc["materials"]) {
    const std::string file = "[laminate]\nplies = [{ material = " + m["name"].dump() +
                             ", angle = 0, t = 0.1 }]\n[loads]\nN = [1, 0, 0]\n";
    EXPECT_EQ(analyse_request(file, ReportFormat::kCsv).status, 200) << m["name"];
  }
}

TEST(FileReply, AFileThatCannotBeReadGivesItsMessageUnderItsName) {
  const Reply r = file_reply("bad.toml", "[materials.x]\nE9 = 1\n");
  const Json doc = parse(r.body);
  EXPECT_TRUE(doc["model"].is_null());
  EXPECT_EQ(doc["error"]["line"], 2);
  EXPECT_EQ(doc["error"]["error"].get<std::string>().rfind("bad.toml:2:1: ", 0), 0u)
      << doc["error"];
}

}  // namespace
}  // namespace serve
