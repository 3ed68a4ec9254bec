// The JSON report read back (nlohmann-json) and checked against the
// independent reference analysis (tests/double_reference) and the failure criteria; the
// number and string forms the reports share.
#include "laminate/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clt_file/laminate_file.h"
#include "laminate/report_output.h"
#include "laminate/report_text.h"
#include "laminate/run_in_process.h"
#include "tests/support/double_reference.h"

namespace laminate {
namespace {

// ---- The report read back with nlohmann-json, keeping the order of members ----

using Json = nlohmann::ordered_json;

std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

// Parses a whole report; a report that is not JSON fails the test.
Json parse(const std::string& text) {
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(doc.is_discarded()) << text;
  return doc;
}

// ---- The report against the independent reference ----

// Each number within 1e-9 of the larger of its reference value and the largest magnitude
// of its array.
void expect_close(const std::vector<double>& actual, const std::vector<double>& expected,
                  const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  double scale = 0;
  for (double e : expected) scale = std::max(scale, std::abs(e));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * scale) << what << " [" << i << "]";
  }
}

std::vector<double> flat(const double_reference::Mat6& m) {
  std::vector<double> v;
  for (const auto& row : m) v.insert(v.end(), row.begin(), row.end());
  return v;
}
std::vector<double> flat(const Json& rows) {
  std::vector<double> v;
  for (const Json& row : rows) {
    EXPECT_EQ(row.size(), 6u);
    for (double x : row.get<std::vector<double>>()) v.push_back(x);
  }
  return v;
}

// Two materials, a ply list with a thickness of its own, three load cases with moments,
// temperature and moisture, strengths on both materials.
const char* const kTwoMaterials = R"(
[materials.carbon]
E1 = 141000
E2 = 9400
nu12 = 0.3
G12 = 4600
t = 0.125
alpha1 = -0.5e-6
alpha2 = 30e-6
beta2 = 0.5
Xt = 2000
Xc = 1500
Yt = 60
Yc = 200
S = 90
[materials."glass \"E\""]
E1 = 45000
E2 = 12000
nu12 = 0.28
G12 = 5500
t = 0.2
alpha1 = 7e-6
alpha2 = 25e-6
beta1 = 0.01
beta2 = 0.3
Xt = 1000
Xc = 700
Yt = 40
Yc = 140
S = 70
[laminate]
plies = [
  { material = "carbon", angle = 0 },
  { material = "carbon", angle = 37.5 },
  { material = "glass \"E\"", angle = -45, t = 0.3 },
  { material = "carbon", angle = 90 },
  { material = "glass \"E\"", angle = 15 },
]
[[loads]]
name = "all at once"
N = [120, -40, 25]
M = [3, -1, 0.5]
delta_T = -120
delta_C = 0.005
[[loads]]
name = "moment"
M = [0, 2, 0]
[[loads]]
)";

TEST(JsonReport, AgreesWithTheIndependentReference) {
  const RunResult r = run({"--format", "json", "-"}, kTwoMaterials);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Json doc = parse(r.out);
  EXPECT_EQ(keys(doc), (std::vector<std::string>{"thickness", "engineering_constants", "ABD",
                                                  "compliance", "load_cases"}));

  const clt::LaminateFile file = clt::read_laminate_file(kTwoMaterials, "-");
  const clt::Laminate& input = file.laminate;
  std::vector<double_reference::Ply> plies;
  for (const clt::Ply& p : input.plies) {
    const clt::Lamina& m = input.materials[p.material].lamina;
    plies.push_back(
        {m.e1, m.e2, m.nu12, m.g12, m.alpha1, m.alpha2, m.beta1, m.beta2, p.angle, p.thickness});
  }
  ASSERT_EQ(doc["load_cases"].size(), 3u);
  for (std::size_t c = 0; c < 3; ++c) {
    const clt::LoadCase& load = file.load_cases[c];
    const double_reference::Result ref =
        double_reference::analyse(plies, load.resultants, load.delta_t, load.delta_c);
    // The ratios are factors on the resultants with the hygrothermal stresses held: the
    // reference's states of each alone.
    const double_reference::Result held =
        double_reference::analyse(plies, {}, load.delta_t, load.delta_c);
    const double_reference::Result scaled = double_reference::analyse(plies, load.resultants, 0, 0);
    if (c == 0) {
      EXPECT_NEAR(doc["thickness"].get<double>(), 0.875, 1e-15);
      const Json& e = doc["engineering_constants"];
      EXPECT_EQ(keys(e),
                (std::vector<std::string>{"Ex", "Ey", "Gxy", "nu_xy", "nu_yx", "Efx", "Efy"}));
      expect_close(
          {e["Ex"].get<double>(), e["Ey"].get<double>(), e["Gxy"].get<double>(), e["Efx"].get<double>(), e["Efy"].get<double>()},
          {ref.ex, ref.ey, ref.gxy, ref.efx, ref.efy}, "moduli");
      expect_close({e["nu_xy"].get<double>(), e["nu_yx"].get<double>()}, {ref.nu_xy, ref.nu_yx}, "Poisson");
      expect_close(flat(doc["ABD"]), flat(ref.abd), "ABD");
      expect_close(flat(doc["compliance"]), flat(ref.compliance), "compliance");
    }
    const Json& lc = doc["load_cases"][c];
    EXPECT_EQ(keys(lc), (std::vector<std::string>{"name", "hygrothermal_loads", "midplane",
                                                   "plies", "first_ply_failure"}));
    EXPECT_EQ(lc["name"].get<std::string>(), c == 0 ? "all at once" : c == 1 ? "moment" : "case 3");
    expect_close(lc["hygrothermal_loads"].get<std::vector<double>>(),
                 std::vector<double>(ref.hygrothermal.begin(), ref.hygrothermal.end()),
                 "hygrothermal");
    std::vector<double> midplane = lc["midplane"]["strains"].get<std::vector<double>>();
    for (double k : lc["midplane"]["curvatures"].get<std::vector<double>>()) midplane.push_back(k);
    expect_close(midplane, std::vector<double>(ref.midplane.begin(), ref.midplane.end()),
                 "midplane");

    const Json& ply_list = lc["plies"];
    ASSERT_EQ(ply_list.size(), plies.size());
    std::vector<double> indices;  // every face's indices, to find the first ply to fail
    for (std::size_t k = 0; k < plies.size(); ++k) {
      const Json& ply = ply_list[k];
      const std::string where = "case " + std::to_string(c + 1) + " ply " + std::to_string(k + 1);
      EXPECT_EQ(keys(ply), (std::vector<std::string>{"ply", "material", "angle", "z_bottom",
                                                      "z_top", "faces"}));
      EXPECT_EQ(ply["ply"].get<double>(), static_cast<double>(k + 1));
      EXPECT_EQ(ply["material"].get<std::string>(), input.materials[input.plies[k].material].name);
      EXPECT_EQ(ply["angle"].get<double>(), plies[k].angle);
      expect_close({ply["z_bottom"].get<double>(), ply["z_top"].get<double>()},
                   {ref.faces[k][0].z, ref.faces[k][2].z}, where + " z");
      EXPECT_EQ(keys(ply["faces"]), (std::vector<std::string>{"bottom", "middle", "top"}));
      for (int f = 0; f < 3; ++f) {
        const Json& face = ply["faces"][face_name(static_cast<clt::Face>(f)).data()];
        const double_reference::FaceState& s = ref.faces[k][f];
        const std::string at = where + " " + std::string(face_name(static_cast<clt::Face>(f)));
        EXPECT_NEAR(face["z"].get<double>(), s.z, 1e-12);
        auto v = [](const double_reference::Vec3& x) {
          return std::vector<double>(x.begin(), x.end());
        };
        expect_close(face["strain_xy"].get<std::vector<double>>(), v(s.strain_xy), at + " strain_xy");
        expect_close(face["strain_12"].get<std::vector<double>>(), v(s.strain_12), at + " strain_12");
        expect_close(face["stress_xy"].get<std::vector<double>>(), v(s.stress_xy), at + " stress_xy");
        expect_close(face["stress_12"].get<std::vector<double>>(), v(s.stress_12), at + " stress_12");
        // Strength ratios as failure indices 1/R (null as 0), against the load factors of the
        // reference's stresses, relative to the face's largest index.
        const clt::Material& m = input.materials[input.plies[k].material];
        clt::StrengthRatios expected;
        clt::load_factors(held.faces[k][f].stress_12, scaled.faces[k][f].stress_12,
                          clt::criterion_constants(m.lamina, *m.strengths), expected);
        const Json& ratios = face["strength_ratio"];
        std::vector<double> actual_index, expected_index;
        for (std::size_t i = 0; i < clt::kCriterionCount; ++i) {
          const Json& ratio = ratios[std::string(clt::kCriteria[i].key)];
          EXPECT_EQ(ratio.is_null(), !expected[i].value) << at << " criterion " << i;
          actual_index.push_back(ratio.is_number() ? 1 / ratio.get<double>() : 0);
          expected_index.push_back(expected[i].value ? 1 / *expected[i].value : 0);
        }
        expect_close(actual_index, expected_index, at + " failure indices");
        indices.insert(indices.end(), expected_index.begin(), expected_index.end());
      }
    }
    // First-ply failure: the largest index of each criterion, the first point in ply and
    // face order within 1e-9 of it.
    const Json& fpf = lc["first_ply_failure"];
    for (std::size_t i = 0; i < clt::kCriterionCount; ++i) {
      const Json& f = fpf[std::string(clt::kCriteria[i].key)];
      EXPECT_EQ(keys(f), (std::vector<std::string>{"strength_ratio", "ply", "face"}));
      double most = 0;
      for (std::size_t p = i; p < indices.size(); p += clt::kCriterionCount) {
        most = std::max(most, indices[p]);
      }
      if (most == 0) {
        EXPECT_TRUE(f["strength_ratio"].is_null());
        EXPECT_TRUE(f["ply"].is_null());
        EXPECT_TRUE(f["face"].is_null());
        continue;
      }
      std::size_t point = 0;
      while (indices[point * clt::kCriterionCount + i] < most * (1 - 1e-9)) ++point;
      EXPECT_NEAR(1 / f["strength_ratio"].get<double>(), most, 1e-9 * most);
      EXPECT_EQ(f["ply"].get<double>(), static_cast<double>(point / 3 + 1)) << "criterion " << i;
      EXPECT_EQ(f["face"].get<std::string>(), face_name(static_cast<clt::Face>(point % 3))) << "criterion " << i;
    }
  }
  // The third case has no load at all: every ratio null.
  EXPECT_TRUE(doc["load_cases"][2]["first_ply_failure"]["tsai_wu"]["ply"].is_null());
}

TEST(JsonReport, WithoutStrengthsOrLoads) {
  const char* text =
      "[materials.a]\nE1 = 1e5\nE2 = 1e4\nnu12 = 0.3\nG12 = 5e3\nt = 0.5\n"
      "[materials.b]\nE1 = 1e5\nE2 = 1e4\nnu12 = 0.3\nG12 = 5e3\nt = 0.5\n"
      "Xt = 1\nXc = 1\nYt = 1\nYc = 1\nS = 1\n"
      "[laminate]\nplies = [{material = \"a\", angle = 0}, {material = \"b\", angle = 90}]\n";
  RunResult r = run({"--format", "json", "-"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  Json doc = parse(r.out);
  EXPECT_TRUE(doc["load_cases"].is_array() && doc["load_cases"].empty());

  r = run({"--format=json", "-"}, std::string(text) + "[loads]\nN = [1, 0, 0]\n");
  ASSERT_EQ(r.status, 0) << r.err;
  doc = parse(r.out);
  const Json& lc = doc["load_cases"][0];
  // Material "a" has no strengths: no ratios anywhere, no first-ply failure.
  EXPECT_EQ(keys(lc),
            (std::vector<std::string>{"name", "hygrothermal_loads", "midplane", "plies"}));
  EXPECT_EQ(keys(lc["plies"][1]["faces"]["top"]),
            (std::vector<std::string>{"z", "strain_xy", "stress_xy", "strain_12", "stress_12"}));
}

// Names that would harm a terminal stay exact in JSON, escaped as JSON says.
TEST(JsonReport, KeepsNamesExact) {
  const std::string text =
      "[materials.\"glass\\u001b[31m \\u00b145\\nE\"]\nE1 = 1e5\nE2 = 1e4\nnu12 = 0.3\n"
      "G12 = 5e3\nt = 0.5\n[laminate]\nmaterial = \"glass\\u001b[31m \\u00b145\\nE\"\n"
      "layup = \"[0]\"\n[loads]\nname = \"tab\\there\\u007f\"\nN = [1, 0, 0]\n";
  const RunResult r = run({"--format", "json", "-"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"glass\\u001b[31m \u00b145\\nE\""), std::string::npos);
  const Json doc = parse(r.out);
  EXPECT_EQ(doc["load_cases"][0]["name"].get<std::string>(), "tab\there\x7f");
  EXPECT_EQ(doc["load_cases"][0]["plies"][0]["material"].get<std::string>(),
            "glass\x1b[31m \u00b145\nE");
}

// ---- Shared forms ----

TEST(ReportText, ShortestRoundTrips) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string s(shortest_text(x).view());
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), x) << s;
  }
  EXPECT_EQ(shortest_text(0.1).view(), "0.1");
  EXPECT_EQ(shortest_text(100).view(), "100");
  EXPECT_EQ(shortest_text(-2.5e-7).view(), "-2.5e-07");
  EXPECT_EQ(shortest_text(1e300).view(), "1e+300");
}

struct EscapeCase {
  const char* name;
  std::string raw, json, csv;
};

class Escaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, JsonAndCsv) {
  EXPECT_EQ(json_string(GetParam().raw), GetParam().json);
  EXPECT_EQ(csv_field(GetParam().raw), GetParam().csv);
}

INSTANTIATE_TEST_SUITE_P(
    ReportText, Escaping,
    testing::Values(
        EscapeCase{"Plain", "case 1", "\"case 1\"", "case 1"},
        EscapeCase{"Comma", "cure, then load", "\"cure, then load\"", "\"cure, then load\""},
        EscapeCase{"Quote", "glass \"E\"", "\"glass \\\"E\\\"\"", "\"glass \"\"E\"\"\""},
        EscapeCase{"Backslash", "a\\b", "\"a\\\\b\"", "a\\b"},
        EscapeCase{"LineBreaks", "a\r\nb", "\"a\\r\\nb\"", "\"a\r\nb\""},
        EscapeCase{"Control", std::string("a\x01\tb"), "\"a\\u0001\\tb\"", std::string("a\x01\tb")},
        EscapeCase{"Utf8", "\u00b145\u00b0", "\"\u00b145\u00b0\"", "\u00b145\u00b0"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace laminate
