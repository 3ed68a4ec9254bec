// The core's double-precision analysis of one load case against a yardstick, side by side in
// one run: the project's path (one call of clt::analyse, with a new result each time as a
// caller that keeps nothing has it, or into one Analysis reused from call to call) and the
// minimal hand-written analysis of bench/minimal_analysis.h (with the same outputs as
// clt::analyse, or only what the first-ply failure needs), each with and without the
// criteria, on the same 8-ply laminate of one material under the same load.
//
// Both find the same seven load factors (along sigma_H + lambda sigma_M, the cure stress of
// the case's temperature difference held): before timing, each benchmark checks that the
// analyses agree (every load factor and its mode, Puck's fracture angle, each criterion's
// first ply, relative 1e-12) and reports an error otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/minimal_analysis.h"
#include "clt/analysis.h"

namespace {

// [0/45/-45/90]s of a T300/5208-like carbon/epoxy.
constexpr minimal::Ply ply(double angle) {
  return {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 1500, 1500, 40, 246, 68, angle, 0.125};
}
constexpr minimal::Ply kPlies[minimal::kPlies] = {ply(0),  ply(45),  ply(-45), ply(90),
                                                  ply(90), ply(-45), ply(45),  ply(0)};
constexpr minimal::Load kLoad{{120, -60, 35, 4, -2.5, 1.5}, -100};

// The project's path for one laminate and one load case: one call of clt::analyse, into a
// new result or into `out`, reused.
clt::Analysis project_analysis(const clt::Laminate& laminate, const clt::LoadCase& load) {
  return clt::analyse(laminate, std::span(&load, 1));
}
void project_analysis(const clt::Laminate& laminate, const clt::LoadCase& load,
                      clt::Analysis& out) {
  clt::analyse(laminate, std::span(&load, 1), out);
}

bool same_material(const minimal::Ply& a, const minimal::Ply& b) {
  return a.e1 == b.e1 && a.e2 == b.e2 && a.nu12 == b.nu12 && a.g12 == b.g12 &&
         a.alpha1 == b.alpha1 && a.alpha2 == b.alpha2 && a.beta1 == b.beta1 &&
         a.beta2 == b.beta2 && a.xt == b.xt && a.xc == b.xc && a.yt == b.yt && a.yc == b.yc &&
         a.s == b.s && a.thickness == b.thickness;
}

// The laminate of `plies`, one material for each set of constants (as a laminate file
// names one material for the plies that share it); without `criteria` its materials have
// no strengths, so that no ratio is computed.
clt::Laminate laminate_of(const minimal::Ply (&plies)[minimal::kPlies], bool criteria) {
  clt::Laminate laminate;
  std::vector<const minimal::Ply*> materials;
  for (const minimal::Ply& p : plies) {
    std::size_t m = 0;
    while (m < materials.size() && !same_material(*materials[m], p)) ++m;
    if (m == materials.size()) {
      std::optional<clt::Strengths> strengths;
      if (criteria) strengths = clt::Strengths{p.xt, p.xc, p.yt, p.yc, p.s};
      laminate.add_material({"",
                             {p.e1, p.e2, p.nu12, p.g12, p.alpha1, p.alpha2, p.beta1, p.beta2},
                             p.thickness,
                             strengths});
      materials.push_back(&p);
    }
    laminate.add_ply(m, p.angle);
  }
  return laminate;
}

clt::LoadCase load_case_of(const minimal::Load& load) {
  clt::LoadCase c;
  for (int i = 0; i < 6; ++i) c.resultants[i] = load.resultants[i];
  c.delta_t = load.delta_t;
  c.delta_c = load.delta_c;
  return c;
}

bool close(double a, double b) {
  return a == b || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// The first disagreement between the project's analysis with the criteria and the minimal
// one with `outputs`, or "".
std::string disagreement(minimal::Outputs outputs) {
  const clt::Laminate laminate = laminate_of(kPlies, true);
  if (laminate.materials.size() != 1) return "the laminate has more than one material";
  const clt::Analysis a = project_analysis(laminate, load_case_of(kLoad));
  const clt::CaseResult& p = a.cases[0];
  minimal::Result m;
  if (!minimal::analyse(kPlies, kLoad, true, m, outputs))
    return "the minimal analysis found a singular laminate";
  const bool modes = outputs == minimal::Outputs::kEverything;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      for (int c = 0; c < minimal::kCriteria; ++c) {
        const clt::StrengthRatio& expected = p.plies[k].faces[f].ratios[c];
        const double actual = m.load_factor[k][f][c];
        if (expected.value ? !close(*expected.value, actual) : actual != kNone) {
          return "ply " + std::to_string(k + 1) + ", face " + std::to_string(f) + ", criterion " +
                 std::to_string(c) + ": the load factors differ";
        }
        if (modes && m.mode[k][f][c] != static_cast<unsigned char>(expected.mode)) {
          return "ply " + std::to_string(k + 1) + ", face " + std::to_string(f) + ", criterion " +
                 std::to_string(c) + ": the modes differ";
        }
      }
      const std::optional<double>& angle = p.plies[k].faces[f].puck_fracture_angle;
      if (modes && !close(angle.value_or(0), m.puck_angle[k][f])) {
        return "ply " + std::to_string(k + 1) + ", face " + std::to_string(f) +
               ": Puck's fracture angles differ";
      }
    }
  }
  for (int c = 0; c < minimal::kCriteria; ++c) {
    const clt::FirstPlyFailure& expected = p.first_ply_failure[c];
    const minimal::FirstPly& actual = m.first[c];
    const bool same =
        expected.ratio
            ? close(*expected.ratio, actual.load_factor) && expected.ply == actual.ply &&
                  static_cast<int>(expected.face) == actual.face &&
                  (!modes || static_cast<unsigned char>(expected.mode) == actual.mode)
            : actual.load_factor == kNone && actual.ply == 0;
    if (!same) return "criterion " + std::to_string(c) + ": the first ply to fail differs";
  }
  return "";
}

std::string disagreement() {
  std::string why = disagreement(minimal::Outputs::kEverything);
  if (why.empty()) why = disagreement(minimal::Outputs::kFirstPlyFailure);
  return why;
}

void BM_ProjectAnalysis(benchmark::State& state) {
  const bool criteria = state.range(0) != 0;
  if (const std::string why = disagreement(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  clt::Laminate laminate = laminate_of(kPlies, criteria);
  clt::LoadCase load = load_case_of(kLoad);
  for (auto _ : state) {
    benchmark::DoNotOptimize(laminate.plies.data());
    benchmark::DoNotOptimize(load);
    benchmark::ClobberMemory();
    clt::Analysis r = project_analysis(laminate, load);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK(BM_ProjectAnalysis)->ArgName("criteria")->Arg(0)->Arg(1);

void BM_ProjectAnalysisReused(benchmark::State& state) {
  const bool criteria = state.range(0) != 0;
  if (const std::string why = disagreement(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  clt::Laminate laminate = laminate_of(kPlies, criteria);
  clt::LoadCase load = load_case_of(kLoad);
  clt::Analysis r;
  for (auto _ : state) {
    benchmark::DoNotOptimize(laminate.plies.data());
    benchmark::DoNotOptimize(load);
    benchmark::ClobberMemory();
    project_analysis(laminate, load, r);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK(BM_ProjectAnalysisReused)->ArgName("criteria")->Arg(0)->Arg(1);

// everything: 1 the same outputs as clt::analyse, 0 only what the first-ply failure needs.
void BM_MinimalAnalysis(benchmark::State& state) {
  const bool criteria = state.range(0) != 0;
  const minimal::Outputs outputs = state.range(1) != 0 ? minimal::Outputs::kEverything
                                                       : minimal::Outputs::kFirstPlyFailure;
  if (const std::string why = disagreement(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  minimal::Ply plies[minimal::kPlies];
  for (int k = 0; k < minimal::kPlies; ++k) plies[k] = kPlies[k];
  minimal::Load load = kLoad;
  minimal::Result result;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plies);
    benchmark::DoNotOptimize(load);
    benchmark::ClobberMemory();
    const bool solved = minimal::analyse(plies, load, criteria, result, outputs);
    benchmark::DoNotOptimize(solved);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK(BM_MinimalAnalysis)->ArgNames({"criteria", "everything"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
