// The yardstick of bench/analysis_benchmark.cc computes what the core computes: for 8-ply
// laminates read from laminate files, the minimal analysis gives the same strength ratio at
// every ply face and the same first ply to fail per criterion (relative 1e-12) as the core's
// analysis of a laminate file (clt::analyse_file), and with Outputs::kEverything the same
// stiffness, compliance, engineering constants, hygrothermal resultants, strains, stresses
// and failure modes as well.
#include "bench/minimal_analysis.h"
#include "bench/whole_state_ratios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "clt_file/laminate_file.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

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
    c.plies[k] = {l.e1, l.e2, l.nu12, l.g12, l.alpha1,    l.alpha2, s.xt,    s.xc,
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

void expect_close(double expected, double actual, const std::string& where) {
  EXPECT_LE(std::abs(actual - expected), 1e-12 * std::abs(expected))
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

// The outputs beyond the first-ply failure: stiffness, compliance, constants, hygrothermal
// resultants, midplane response, and every face's height, strains, stresses and modes.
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
        stresses = std::max(stresses, std::abs(face.stress_xy[j]));
      }
    }
  }
  expect_near(c.hygrothermal, m.hygrothermal, resultants, name + ", hygrothermal");
  expect_near(c.midplane, m.midplane, strains, name + ", midplane");
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      const clt::FaceResponse& face = c.plies[k].faces[f];
      const std::string where = name + ", ply " + std::to_string(k + 1) + ", face " +
                                std::to_string(f);
      EXPECT_LE(std::abs(m.z[k][f] - face.z), 1e-15 * s.thickness) << where;
      expect_near(face.strain_xy, m.strain_xy[k][f], strains, where + ", strain_xy");
      expect_near(face.strain_12, m.strain_12[k][f], strains, where + ", strain_12");
      expect_near(face.stress_xy, m.stress_xy[k][f], stresses, where + ", stress_xy");
      // (Not where the core finds the point exactly unstressed and the yardstick stressed by
      // rounding residues alone: the midplane of a mirrored laminate in bending.)
      const bool residues = face.stress_12 == clt::Vector3d{} &&
                            std::abs(m.stress_12[k][f][0]) <= 1e-12 * stresses &&
                            std::abs(m.stress_12[k][f][1]) <= 1e-12 * stresses &&
                            std::abs(m.stress_12[k][f][2]) <= 1e-12 * stresses;
      for (int j = 0; j < minimal::kCriteria && !residues; ++j) {
        EXPECT_EQ(m.mode[k][f][j], static_cast<unsigned char>(face.ratios[j].mode))
            << where << ", criterion " << j;
      }
    }
  }
  for (int j = 0; j < minimal::kCriteria; ++j) {
    EXPECT_EQ(m.first[j].mode, static_cast<unsigned char>(c.first_ply_failure[j].mode))
        << name << ", first ply, criterion " << j;
  }
}

// The material-axis stresses, every strength ratio and each criterion's first ply of one
// case; returns the number of points that had a ratio.
int compare_first_ply_failure(const clt::CaseResult& expected, const minimal::Result& actual,
                              const std::string& name) {
  int compared = 0;
  // The material-axis stresses, relative to the largest of the case.
  double scale = 0;
  for (const clt::PlyResponse& layer : expected.plies) {
    for (const clt::FaceResponse& face : layer.faces) {
      for (double v : face.stress_12) scale = std::max(scale, std::abs(v));
    }
  }
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_LE(
            std::abs(actual.stress_12[k][f][j] - expected.plies[k].faces[f].stress_12[j]),
            1e-12 * scale)
            << name << ", ply " << k + 1 << ", face " << f << ", stress " << j + 1;
      }
      for (int c = 0; c < minimal::kCriteria; ++c) {
        const std::string where = name + ", ply " + std::to_string(k + 1) + ", face " +
                                  std::to_string(f) + ", criterion " + std::to_string(c);
        const auto& r = expected.plies[k].faces[f].ratios[c].value;
        if (r) {
          expect_close(*r, actual.ratio[k][f][c], where);
          ++compared;
        } else if (std::abs(actual.stress_12[k][f][0]) > 1e-12 * scale ||
                   std::abs(actual.stress_12[k][f][1]) > 1e-12 * scale ||
                   std::abs(actual.stress_12[k][f][2]) > 1e-12 * scale) {
          // (A point the core finds exactly unstressed, the midplane of a mirrored laminate
          // in bending, the yardstick may find stressed by rounding residues alone.)
          EXPECT_EQ(actual.ratio[k][f][c], kNone) << where;
        }
      }
    }
  }
  for (int c = 0; c < minimal::kCriteria; ++c) {
    const clt::FirstPlyFailure& e = expected.first_ply_failure[c];
    const minimal::FirstPly& a = actual.first[c];
    const std::string where = name + ", first ply, criterion " + std::to_string(c);
    if (e.ratio) {
      expect_close(*e.ratio, a.ratio, where);
    } else {
      EXPECT_EQ(a.ratio, kNone) << where;
    }
    EXPECT_EQ(a.ply, e.ply) << where;
    EXPECT_EQ(a.face, static_cast<int>(e.face)) << where;
  }
  return compared;
}

// Analyses every load case of `toml` both ways, the minimal analysis with both amounts of
// work (the first-ply failure alone only for cases without moisture, which it leaves out),
// and compares; returns the number of points that had a ratio in the core's analysis, so
// that a test can see that it compared something.
int compare_file(const std::string& toml) {
  const clt::LaminateFile input = clt::read_laminate_file(toml, "test.toml");
  const clt::Analysis project = bench::whole_state(clt::analyse_file(input), input.laminate);
  EXPECT_TRUE(project.with_strengths);
  const Converted plies = plies_of(input.laminate);
  int compared = 0;
  for (std::size_t i = 0; i < input.load_cases.size(); ++i) {
    const std::string name = "load case \"" + input.load_cases[i].name + "\"";
    const minimal::Load load = load_of(input.load_cases[i]);
    minimal::Result everything;
    if (!minimal::analyse(plies.plies, load, true, everything, minimal::Outputs::kEverything)) {
      ADD_FAILURE() << name << ": the minimal analysis found the laminate singular";
      continue;
    }
    compared += compare_first_ply_failure(project.cases[i], everything, name);
    compare_everything(project, i, everything, name);
    if (load.delta_c != 0) continue;
    minimal::Result first_only;
    if (!minimal::analyse(plies.plies, load, true, first_only)) {
      ADD_FAILURE() << name << ": the minimal analysis found the laminate singular";
      continue;
    }
    compare_first_ply_failure(project.cases[i], first_only, name + " (first-ply failure only)");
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

TEST(MinimalAnalysis, QuasiIsotropicUnderMembraneBendingAndTemperature) {
  const int compared = compare_file(kT300 + R"(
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
delta_T = -160
)");
  // Every point of every case has a ratio but the two at the midplane under the moment alone,
  // which are unstressed.
  EXPECT_EQ(compared, 4 * 8 * 3 * 6 - 2 * 6);
}

TEST(MinimalAnalysis, UnsymmetricHybridWithPlyThicknesses) {
  const int compared = compare_file(R"(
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
)");
  EXPECT_EQ(compared, 3 * 8 * 3 * 6);
}

// Exact zeros (quarter turns, no shear) and exact ties: a symmetric cross-ply cooled alone
// has the same stresses at every face of a ply and in its mirror image, so the first ply
// to fail is taken by the tie rule (the lowest ply, its bottom).
TEST(MinimalAnalysis, CrossPlyWithTiesAndZeros) {
  const int compared = compare_file(kT300 + R"(
[laminate]
material = "t300"
layup = "[0/90_3]s"

[[loads]]
name = "cure"
delta_T = -160

[[loads]]
name = "cure and tension"
N = [100, 0, 0]
delta_T = -160

[[loads]]
name = "nothing"
)");
  // In the first two cases every ply has no shear: max stress, max strain, Tsai-Hill,
  // Tsai-Wu, Hashin fibre and Hashin matrix still give ratios; the unloaded case gives
  // none at all.
  EXPECT_EQ(compared, 2 * 8 * 3 * 6);
}

}  // namespace
