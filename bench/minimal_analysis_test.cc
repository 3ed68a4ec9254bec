// The yardstick of bench/analysis_benchmark.cc computes what the core computes: for 8-ply
// laminates read from laminate files, the minimal analysis gives the same held and scaled
// stresses, the same load factor (along sigma_H + lambda sigma_M, the hygrothermal stress
// held) of every criterion at every ply face and the same first ply to fail per criterion
// (relative 1e-12) as the core's analysis of the file (clt::analyse_file), and with
// Outputs::kEverything the same stiffness, compliance, engineering constants, hygrothermal
// resultants, strains, stresses, failure modes and Puck fracture angles as well. The cases
// are chosen so that the paths exercise every branch of the load factors (a test below
// counts them in the core's own results), and a unidirectional laminate is checked against
// closed forms as well.
#include "bench/minimal_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "clt/analysis.h"
#include "clt/failure_criteria.h"
#include "clt_file/laminate_file.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
// Load factors come from closed-form roots expanded about other points of the path than
// the core's (and without its power-of-two scaling): equal within rounding, not bit for bit.
constexpr double kLoadFactorTolerance = 1e-12;

struct Converted {
  minimal::Ply plies[minimal::kPlies];
};

Converted plies_of(const clt::Laminate& input) {
  Converted c;
  EXPECT_EQ(input.plies.size(), static_cast<std::size_t>(minimal::kPlies));
  for (int k = 0; k < minimal::kPlies; ++k) {
    const clt::Ply& p = input.plies[k];
    const clt::Material& m = input.materials[p.material];
    const clt::Lamina& l = m.lamina;
    const clt::Strengths& s = m.strengths.value();
    c.plies[k] = {l.e1, l.e2, l.nu12, l.g12,   l.alpha1,    l.alpha2, s.xt,   s.xc,
                  s.yt, s.yc, s.s,    p.angle, p.thickness, l.beta1,  l.beta2};
  }
  return c;
}

minimal::Load load_of(const clt::LoadCase& load) {
  minimal::Load l{};
  for (int i = 0; i < 6; ++i) l.resultants[i] = load.resultants[i];
  l.delta_t = load.delta_t;
  l.delta_c = load.delta_c;
  return l;
}

void expect_close(double expected, double actual, const std::string& where,
                  double tolerance = 1e-12) {
  EXPECT_LE(std::abs(actual - expected), tolerance * std::abs(expected))
      << where << ": expected " << expected << ", got " << actual;
}

// Within 1e-12 of `scale` (the largest magnitude of the quantity compared), element by
// element.
template <std::size_t N>
void expect_near(const std::array<double, N>& expected, const double (&actual)[N], double scale,
                 const std::string& where) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_LE(std::abs(actual[i] - expected[i]), 1e-12 * scale)
        << where << "[" << i << "]: expected " << expected[i] << ", got " << actual[i];
  }
}

template <std::size_t N>
double largest(const std::array<std::array<double, N>, N>& m) {
  double v = 0;
  for (const auto& row : m) {
    for (double x : row) v = std::max(v, std::abs(x));
  }
  return v;
}

std::string point(int k, int f) {
  return "ply " + std::to_string(k + 1) + ", face " + std::to_string(f);
}

// The outputs beyond the first-ply failure: stiffness, compliance, constants, hygrothermal
// resultants, midplane response, and every face's height, strains, stresses, modes and
// Puck angle.
void compare_everything(const clt::Analysis& project, std::size_t i, const minimal::Result& m,
                        const std::string& name) {
  const clt::LaminateStiffness& s = project.stiffness;
  expect_close(s.thickness, m.thickness, name + ", thickness");
  for (int r = 0; r < 6; ++r) {
    expect_near(s.abd[r], m.abd[r], largest(s.abd), name + ", abd row " + std::to_string(r));
    expect_near(s.compliance[r], m.compliance[r], largest(s.compliance),
                name + ", compliance row " + std::to_string(r));
  }
  const clt::LaminateConstants& e = s.constants;
  const double constants[7] = {e.ex, e.ey, e.gxy, e.nu_xy, e.nu_yx, e.efx, e.efy};
  for (int j = 0; j < 7; ++j) {
    expect_close(constants[j], m.constants[j], name + ", constant " + std::to_string(j));
  }
  const clt::CaseResult& c = project.cases[i];
  double resultants = 0, strains = 0, stresses = 0;
  for (double x : c.hygrothermal) resultants = std::max(resultants, std::abs(x));
  for (double x : c.midplane) strains = std::max(strains, std::abs(x));
  for (const clt::PlyResponse& layer : c.plies) {
    for (const clt::FaceResponse& face : layer.faces) {
      for (int j = 0; j < 3; ++j) {
        strains = std::max({strains, std::abs(face.strain_xy[j]), std::abs(face.strain_12[j])});
        stresses = std::max({stresses, std::abs(face.stress_xy[j]), std::abs(face.stress_12[j])});
      }
    }
  }
  expect_near(c.hygrothermal, m.hygrothermal, resultants, name + ", hygrothermal");
  expect_near(c.midplane, m.midplane, strains, name + ", midplane");
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      const clt::FaceResponse& face = c.plies[k].faces[f];
      const std::string where = name + ", " + point(k, f);
      EXPECT_LE(std::abs(m.z[k][f] - face.z), 1e-15 * s.thickness) << where;
      expect_near(face.strain_xy, m.strain_xy[k][f], strains, where + ", strain_xy");
      expect_near(face.strain_12, m.strain_12[k][f], strains, where + ", strain_12");
      expect_near(face.stress_xy, m.stress_xy[k][f], stresses, where + ", stress_xy");
      expect_near(face.stress_12, m.stress_12[k][f], stresses, where + ", stress_12");
      for (int j = 0; j < minimal::kCriteria; ++j) {
        EXPECT_EQ(m.mode[k][f][j], static_cast<unsigned char>(face.ratios[j].mode))
            << where << ", criterion " << j;
      }
      if (face.puck_fracture_angle) {
        expect_close(*face.puck_fracture_angle, m.puck_angle[k][f], where + ", Puck angle",
                     kLoadFactorTolerance);
      } else {
        EXPECT_EQ(m.puck_angle[k][f], 0) << where << ", Puck angle";
      }
    }
  }
  for (int j = 0; j < minimal::kCriteria; ++j) {
    EXPECT_EQ(m.first[j].mode, static_cast<unsigned char>(c.first_ply_failure[j].mode))
        << name << ", first ply, criterion " << j;
  }
}

// The held and scaled stresses of every face as the core forms them (clt::load_parts), the
// part held all 0 without a temperature or moisture difference.
struct Parts {
  std::vector<std::array<clt::Vector3d, minimal::kFaces>> held, scaled;
};

Parts parts_of(const clt::Analysis& project, std::size_t i, const clt::LoadCase& load) {
  const clt::CaseResult& c = project.cases[i];
  const clt::LoadParts parts = clt::load_parts(project.stiffness, load, c.hygrothermal);
  Parts out;
  for (std::size_t k = 0; k < c.plies.size(); ++k) {
    out.held.emplace_back();
    out.scaled.emplace_back();
    for (int f = 0; f < minimal::kFaces; ++f) {
      const clt::FaceResponse& face = c.plies[k].faces[f];
      if (!parts.hygrothermal) {
        out.held[k][f] = {};
        out.scaled[k][f] = face.stress_12;
        continue;
      }
      const clt::PlyStiffness& ply = project.stiffness.plies[k];
      out.held[k][f] =
          clt::ply_stress_12(ply, parts.held_midplane, face.z, load.delta_t, load.delta_c);
      out.scaled[k][f] = clt::ply_stress_12(ply, parts.scaled_midplane, face.z, 0, 0);
    }
  }
  return out;
}

// The two parts' stresses, every load factor and each criterion's first ply of one case;
// returns the number of load factors that had a value.
int compare_first_ply_failure(const clt::CaseResult& expected, const Parts& parts,
                              const minimal::Result& actual, const std::string& name) {
  int compared = 0;
  double held = 0, scaled = 0;
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      for (int j = 0; j < 3; ++j) {
        held = std::max(held, std::abs(parts.held[k][f][j]));
        scaled = std::max(scaled, std::abs(parts.scaled[k][f][j]));
      }
    }
  }
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      const std::string where = name + ", " + point(k, f);
      expect_near(parts.held[k][f], actual.held_12[k][f], held, where + ", held stress");
      expect_near(parts.scaled[k][f], actual.scaled_12[k][f], scaled, where + ", scaled stress");
      for (int c = 0; c < minimal::kCriteria; ++c) {
        const std::optional<double>& r = expected.plies[k].faces[f].ratios[c].value;
        const std::string at = where + ", criterion " + std::to_string(c);
        if (r) {
          expect_close(*r, actual.load_factor[k][f][c], at, kLoadFactorTolerance);
          ++compared;
        } else {
          EXPECT_EQ(actual.load_factor[k][f][c], kNone) << at;
        }
      }
    }
  }
  for (int c = 0; c < minimal::kCriteria; ++c) {
    const clt::FirstPlyFailure& e = expected.first_ply_failure[c];
    const minimal::FirstPly& a = actual.first[c];
    const std::string where = name + ", first ply, criterion " + std::to_string(c);
    if (e.ratio) {
      expect_close(*e.ratio, a.load_factor, where, kLoadFactorTolerance);
    } else {
      EXPECT_EQ(a.load_factor, kNone) << where;
    }
    EXPECT_EQ(a.ply, e.ply) << where;
    EXPECT_EQ(a.face, static_cast<int>(e.face)) << where;
  }
  return compared;
}

const std::string kT300 = R"(
[materials.t300]
E1 = 181e3
E2 = 10.3e3
nu12 = 0.28
G12 = 7.17e3
t = 0.125
alpha1 = 0.02e-6
alpha2 = 22.5e-6
Xt = 1500
Xc = 1500
Yt = 40
Yc = 246
S = 68
)";

const std::string kCarbonAndGlass = R"(
[materials.carbon]
E1 = 141000
E2 = 9400
nu12 = 0.3
G12 = 4600
t = 0.125
alpha1 = -0.5e-6
alpha2 = 30e-6
beta2 = 0.4
Xt = 2000
Xc = 1200
Yt = 55
Yc = 200
S = 80

[materials.glass]
E1 = 45000
E2 = 12000
nu12 = 0.28
G12 = 5500
t = 0.2
alpha1 = 8.6e-6
alpha2 = 22.1e-6
beta1 = 0.01
beta2 = 0.3
Xt = 1062
Xc = 610
Yt = 31
Yc = 118
S = 72
)";

// A laminate file: materials, an 8-ply laminate and its load cases; `compared` is the
// number of load factors with a value that the core finds, by the reasoning given with each
// case (so that a case cannot quietly compare nothing).
struct FileCase {
  const char* name;
  std::string toml;
  int compared;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const std::vector<FileCase>& file_cases() {
  static const std::vector<FileCase> cases = {
      // Membrane, bending and temperature together (s1 and s2 change sign along several
      // paths), a moment alone (no held state) and a cure stress that fails alone in the
      // 90° plies' matrix, with no resultant to scale (every other criterion never reached).
      {"QuasiIsotropic", kT300 + R"(
[laminate]
material = "t300"
layup = "[0/45/-45/90]s"

[[loads]]
N = [120, -60, 35]
M = [4, -2.5, 1.5]
delta_T = -100

[[loads]]
N = [-300, 80, -150]
M = [-12, 20, 6]
delta_T = 45

[[loads]]
M = [0, 0, -9]

[[loads]]
name = "cure alone"
delta_T = -300
)",
       // Every criterion at every face of the first three cases. Cooled alone, the plies of
       // a quasi-isotropic laminate share one held state, s1 = -s2 (their average is 0) with
       // s2 about 60 > Yt: every criterion but Hashin fibre is reached at 0 at all 24 faces,
       // Hashin fibre (s1 compressive, nothing scaled) never. Under the moment alone the two
       // faces at the midplane are unstressed (the laminate is mirrored: no coupling at all).
       3 * 24 * 7 - 2 * 7 + 24 * 6},
      {"UnsymmetricHybridWithMoisture", kCarbonAndGlass + R"(
[laminate]
plies = [
  { material = "carbon", angle = 0 },
  { material = "carbon", angle = 30 },
  { material = "glass", angle = -60, t = 0.4 },
  { material = "glass", angle = 90 },
  { material = "carbon", angle = 15.5 },
  { material = "glass", angle = -45 },
  { material = "carbon", angle = 75 },
  { material = "carbon", angle = -10, t = 0.3 },
]

[[loads]]
N = [200, 50, -40]
M = [10, -2.5, 1]
delta_T = -120

[[loads]]
N = [-150, -30, 60]
M = [-3, 8, -2]
delta_T = 30

[[loads]]
name = "moisture"
N = [80, -20, 10]
delta_T = -50
delta_C = 0.004
)",
       3 * 8 * 3 * 7},
      // Exact zeros (quarter turns, no shear) and exact ties: a symmetric cross-ply has the
      // same stresses at every face of a ply and in its mirror image, so the first ply to
      // fail is taken by the tie rule. Transverse compression after the cure takes the 0°
      // plies' s2 through 0 with t12 = 0: Puck's path passes through the origin of
      // (s2, t12) from mode A into mode C.
      {"CrossPlyWithTiesAndZeros", kT300 + R"(
[laminate]
material = "t300"
layup = "[0/90_3]s"

[[loads]]
name = "cure and tension"
N = [100, 0, 0]
delta_T = -160

[[loads]]
name = "cure and transverse compression"
N = [0, -200, 0]
delta_T = -160

[[loads]]
name = "transverse compression alone"
N = [0, -200, 0]

[[loads]]
name = "nothing"
)",
       // Every criterion at every face of the three loaded cases, none in the last.
       3 * 24 * 7},
      // Unidirectional carbon and glass in shear: the scaled stress is t12 alone (exact
      // zeros: no A16, A26, B16, B26), the held one the mismatch of the two materials'
      // expansion. Where the cure leaves s1 < 0, Hashin fibre (compression: s1 alone) and
      // Puck's fibre fracture are never reached; where it leaves s2 < 0 Puck's path starts
      // in mode C and crosses into B. Transverse compression with shear takes the carbon
      // plies' s2 from tension through mode B into C (t12 < 0: the other boundary).
      {"UnidirectionalHybridInShear", kCarbonAndGlass + R"(
[laminate]
plies = [
  { material = "carbon", angle = 0 },
  { material = "carbon", angle = 0 },
  { material = "carbon", angle = 0 },
  { material = "carbon", angle = 0 },
  { material = "glass", angle = 0 },
  { material = "glass", angle = 0 },
  { material = "glass", angle = 0 },
  { material = "glass", angle = 0 },
]

[[loads]]
N = [0, 0, 60]
delta_T = -150

[[loads]]
N = [0, 0, -60]
M = [0, 0, 2]
delta_T = -150

[[loads]]
name = "transverse compression and shear"
N = [0, -250, -50]
delta_T = -150
)",
       // Every criterion at every face but Hashin fibre in the four plies (12 faces) that
       // the cure leaves with s1 < 0 in each of the two cases of shear alone.
       3 * 24 * 7 - 2 * 12},
      // Angle plies under shear and transverse compression with the cure held (s1 and s2
      // change sign on many paths).
      {"AnglePliesShearAndCompression", kT300 + R"(
[laminate]
material = "t300"
layup = "[30/-30/60/-60]s"

[[loads]]
N = [-150, -250, 120]
delta_T = -120

[[loads]]
N = [100, -400, -60]
M = [3, 0, 0]
delta_T = -80
)",
       2 * 24 * 7},
  };
  return cases;
}

class MinimalAnalysisTest : public testing::TestWithParam<FileCase> {};

// Analyses every load case of the file both ways, the minimal analysis with both amounts of
// work (the first-ply failure alone only for cases without moisture, which it leaves out),
// and compares.
TEST_P(MinimalAnalysisTest, AgreesWithTheCore) {
  const clt::LaminateFile input = clt::read_laminate_file(GetParam().toml, "test.toml");
  const clt::Analysis project = clt::analyse_file(input);
  ASSERT_TRUE(project.with_strengths);
  const Converted plies = plies_of(input.laminate);
  int compared = 0;
  for (std::size_t i = 0; i < input.load_cases.size(); ++i) {
    const std::string name = "load case " + std::to_string(i + 1);
    const minimal::Load load = load_of(input.load_cases[i]);
    const Parts parts = parts_of(project, i, input.load_cases[i]);
    minimal::Result everything;
    ASSERT_TRUE(
        minimal::analyse(plies.plies, load, true, everything, minimal::Outputs::kEverything))
        << name;
    compared += compare_first_ply_failure(project.cases[i], parts, everything, name);
    compare_everything(project, i, everything, name);
    if (load.delta_c != 0) continue;
    minimal::Result first_only;
    ASSERT_TRUE(minimal::analyse(plies.plies, load, true, first_only)) << name;
    compare_first_ply_failure(project.cases[i], parts, first_only,
                              name + " (first-ply failure only)");
  }
  EXPECT_EQ(compared, GetParam().compared);
}

INSTANTIATE_TEST_SUITE_P(Laminates, MinimalAnalysisTest, testing::ValuesIn(file_cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// What the table's cases exercise, counted in the core's own results and stresses, so that
// a case changed later cannot quietly stop covering a branch of the load factors.
TEST(MinimalAnalysisCases, ExerciseEveryBranch) {
  int s1_changes = 0, s2_changes = 0, held_fails = 0, never = 0, without_held = 0;
  int puck_modes[3] = {};
  int b_to_c = 0, c_to_b = 0;
  for (const FileCase& file : file_cases()) {
    const clt::LaminateFile input = clt::read_laminate_file(file.toml, "test.toml");
    const clt::Analysis project = clt::analyse_file(input);
    for (std::size_t i = 0; i < input.load_cases.size(); ++i) {
      const clt::LoadCase& load = input.load_cases[i];
      if (load.delta_t == 0 && load.delta_c == 0) ++without_held;
      const Parts parts = parts_of(project, i, load);
      const clt::CaseResult& c = project.cases[i];
      for (std::size_t k = 0; k < c.plies.size(); ++k) {
        const clt::CriterionConstants& cc =
            project.criterion_constants[input.laminate.plies[k].material];
        for (int f = 0; f < minimal::kFaces; ++f) {
          const clt::Vector3d h = clt::without_residues(parts.held[k][f]);
          const clt::Vector3d m = clt::without_residues(parts.scaled[k][f]);
          for (int j = 0; j < minimal::kCriteria; ++j) {
            const clt::StrengthRatio& r = c.plies[k].faces[f].ratios[j];
            if (!r.value) {
              ++never;
              continue;
            }
            if (*r.value == 0) ++held_fails;
            const double lambda = *r.value;
            if (h[0] * (h[0] + lambda * m[0]) < 0) ++s1_changes;
            if (h[1] * (h[1] + lambda * m[1]) < 0) ++s2_changes;
          }
          const clt::StrengthRatio& puck = c.plies[k].faces[f].ratios[clt::kPuckCriterion];
          if (puck.mode == clt::FailureMode::kA) ++puck_modes[0];
          if (puck.mode == clt::FailureMode::kB) ++puck_modes[1];
          if (puck.mode == clt::FailureMode::kC) ++puck_modes[2];
          // Puck's inter-fibre regions along the path up to its failure, sampled: one that
          // fails in C after passing through B (or the other way) crosses the boundary.
          if (puck.value && *puck.value > 0) {
            bool in_b = false, in_c = false;
            for (int n = 0; n <= 1000; ++n) {
              const double lambda = *puck.value * n / 1000;
              const double s2 = h[1] + lambda * m[1], t12 = h[2] + lambda * m[2];
              if (s2 >= 0) continue;
              (-s2 <= cc.puck_boundary * std::abs(t12) ? in_b : in_c) = true;
            }
            if (in_b && puck.mode == clt::FailureMode::kC) ++b_to_c;
            if (in_c && puck.mode == clt::FailureMode::kB) ++c_to_b;
          }
        }
      }
    }
  }
  EXPECT_GT(s1_changes, 0);
  EXPECT_GT(s2_changes, 0);
  EXPECT_GT(held_fails, 0);
  EXPECT_GT(never, 0);
  EXPECT_GT(without_held, 0);
  EXPECT_GT(puck_modes[0], 0);
  EXPECT_GT(puck_modes[1], 0);
  EXPECT_GT(puck_modes[2], 0);
  EXPECT_GT(b_to_c, 0);
  EXPECT_GT(c_to_b, 0);
}

// A unidirectional [0]8 of T300/5208 (h = 1) carries N/h in every ply, with no
// hygrothermal stress: closed forms by hand. In shear t12 = 100 reaches every criterion at
// S/t12 = 0.68 (Hashin fibre in its tension branch, s1 = 0; Puck in mode A, s2 = 0). Under
// s2 = -300 every criterion but Hashin fibre (s1 = 0: never reached) gives Yc/300 = 0.82:
// Tsai-Wu's F22 s2^2 + F2 s2 = 1 factors as (s2 - Yt)(s2 + Yc) = 0 and Hashin's matrix
// compression is built to pass through -Yc; Puck in mode C with f = -s2/Yc and the
// fracture plane at cos^2 theta = 1/(2 (1 + p⊥⊥-)) (Puck and Schürmann 1998, eq. for
// t21 = 0). Under s1 = 750 the fibre governs at Xt/750 = 2 and the matrix criteria (Hashin
// matrix, Puck's inter-fibre fracture: s2 = t12 = 0) are never reached.
struct ClosedFormCase {
  const char* name;
  double resultants[6];
  double load_factor[minimal::kCriteria];
  unsigned char mode[minimal::kCriteria];
  bool mode_c;  // Puck's fracture angle expected (pure transverse compression)
};

void PrintTo(const ClosedFormCase& c, std::ostream* os) { *os << c.name; }

class ClosedFormTest : public testing::TestWithParam<ClosedFormCase> {};

TEST_P(ClosedFormTest, UnidirectionalPly) {
  const ClosedFormCase& c = GetParam();
  minimal::Ply plies[minimal::kPlies];
  for (minimal::Ply& p : plies) {
    p = {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 1500, 1500, 40, 246, 68, 0, 0.125};
  }
  minimal::Load load{};
  for (int i = 0; i < 6; ++i) load.resultants[i] = c.resultants[i];
  // R⊥⊥A = S/(2 p⊥∥-) (sqrt(1 + 2 p⊥∥- Yc/S) - 1), p⊥⊥- = p⊥∥- R⊥⊥A/S.
  const double r_a = 68 / (2 * 0.25) * (std::sqrt(1 + 2 * 0.25 * 246 / 68) - 1);
  const double p_perp_perp = 0.25 * r_a / 68;
  const double angle = std::acos(std::sqrt(1 / (2 * (1 + p_perp_perp)))) * 180 / std::numbers::pi;
  for (const minimal::Outputs outputs :
       {minimal::Outputs::kEverything, minimal::Outputs::kFirstPlyFailure}) {
    minimal::Result r;
    ASSERT_TRUE(minimal::analyse(plies, load, true, r, outputs));
    const bool everything = outputs == minimal::Outputs::kEverything;
    for (int k = 0; k < minimal::kPlies; ++k) {
      for (int f = 0; f < minimal::kFaces; ++f) {
        for (int j = 0; j < minimal::kCriteria; ++j) {
          const std::string where = point(k, f) + ", criterion " + std::to_string(j);
          if (c.load_factor[j] == kNone) {
            EXPECT_EQ(r.load_factor[k][f][j], kNone) << where;
          } else {
            expect_close(c.load_factor[j], r.load_factor[k][f][j], where, 1e-12);
          }
          if (everything) {
            EXPECT_EQ(r.mode[k][f][j], c.mode[j]) << where;
          }
        }
        if (everything) {
          EXPECT_NEAR(r.puck_angle[k][f], c.mode_c ? angle : 0, 1e-9) << point(k, f);
        }
      }
    }
    for (int j = 0; j < minimal::kCriteria; ++j) {
      EXPECT_EQ(r.first[j].ply, c.load_factor[j] == kNone ? 0 : 1) << "criterion " << j;
      EXPECT_EQ(r.first[j].face, 0) << "criterion " << j;
    }
  }
}

using minimal::kFibre, minimal::kMatrix, minimal::kShear, minimal::kModeA, minimal::kModeC,
    minimal::kNoMode;

INSTANTIATE_TEST_SUITE_P(
    Criteria, ClosedFormTest,
    testing::Values(ClosedFormCase{"InPlaneShear",
                                   {0, 0, 100, 0, 0, 0},
                                   {0.68, 0.68, 0.68, 0.68, 0.68, 0.68, 0.68},
                                   {kShear, kShear, kMatrix, kMatrix, kFibre, kMatrix, kModeA},
                                   false},
                    ClosedFormCase{"TransverseCompression",
                                   {0, -300, 0, 0, 0, 0},
                                   {0.82, 0.82, 0.82, 0.82, kNone, 0.82, 0.82},
                                   {kMatrix, kMatrix, kMatrix, kMatrix, kNoMode, kMatrix, kModeC},
                                   true},
                    ClosedFormCase{"FibreTension",
                                   {750, 0, 0, 0, 0, 0},
                                   {2, 2, 2, 2, 2, kNone, 2},
                                   {kFibre, kFibre, kFibre, kFibre, kFibre, kNoMode, kFibre},
                                   false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
