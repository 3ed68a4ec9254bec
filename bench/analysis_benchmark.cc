// The laminate program's double-precision analysis of one load case against a yardstick,
// side by side in one run: the project's path (project_analysis below: the stiffness, the
// load response, the strength ratios of every ply face and the first ply to fail per
// criterion, as laminate/file_analysis.cc does for a load case) and the minimal
// hand-written analysis of bench/minimal_analysis.h, each with and without the criteria,
// on the same 8-ply laminate under the same load.
//
// Before timing, each benchmark checks that the two analyses agree (every strength ratio
// and each criterion's first ply, relative 1e-12) and reports an error otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "bench/minimal_analysis.h"
#include "clt/double_analysis.h"
#include "clt/failure_criteria.h"

namespace {

// [0/45/-45/90]s of a T300/5208-like carbon/epoxy.
constexpr minimal::Ply ply(double angle) {
  return {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 1500, 1500, 40, 246, 68, angle, 0.125};
}
constexpr minimal::Ply kPlies[minimal::kPlies] = {ply(0),  ply(45),  ply(-45), ply(90),
                                                  ply(90), ply(-45), ply(45),  ply(0)};
constexpr minimal::Load kLoad{{120, -60, 35, 4, -2.5, 1.5}, -100};

struct ProjectResult {
  clt::LaminateStiffness stiffness;
  clt::LoadResponse response;
  std::vector<clt::StrengthRatios> ratios;  // ratios[3 (k - 1) + face] for ply k
  std::vector<clt::FirstPlyFailure> first_ply_failure;
};

// The project's path for one laminate and one load case, with fresh result objects as
// laminate/file_analysis.cc makes them (this is the one function to rewrite when the core's
// interface changes).
ProjectResult project_analysis(std::span<const clt::Layer> layers,
                               std::span<const clt::Strengths> strengths, const clt::LoadCase& load,
                               bool criteria) {
  ProjectResult r;
  clt::laminate_stiffness(layers, r.stiffness);
  clt::laminate_response(r.stiffness, load, r.response);
  if (criteria) {
    for (std::size_t k = 0; k < layers.size(); ++k) {
      for (const clt::FaceResponse& face : r.response.layers[k].faces) {
        const clt::StrengthRatios ratios =
            clt::strength_ratios(face.stress_12, layers[k].lamina, strengths[k]);
        for (const auto& ratio : ratios) {
          if (ratio && !std::isfinite(*ratio)) {
            throw clt::AnalysisError(clt::AnalysisError::Kind::kNotFinite,
                                     "a strength ratio is not finite");
          }
        }
        r.ratios.push_back(ratios);
      }
    }
    for (int criterion = 0; criterion < clt::kCriterionCount; ++criterion) {
      r.first_ply_failure.push_back(
          clt::first_ply_failure(r.ratios, static_cast<clt::Criterion>(criterion)));
    }
  }
  return r;
}

std::vector<clt::Layer> layers_of(const minimal::Ply (&plies)[minimal::kPlies]) {
  std::vector<clt::Layer> layers;
  for (const minimal::Ply& p : plies) {
    layers.push_back({{p.e1, p.e2, p.nu12, p.g12, p.alpha1, p.alpha2}, p.angle, p.thickness});
  }
  return layers;
}

std::vector<clt::Strengths> strengths_of(const minimal::Ply (&plies)[minimal::kPlies]) {
  std::vector<clt::Strengths> strengths;
  for (const minimal::Ply& p : plies) strengths.push_back({p.xt, p.xc, p.yt, p.yc, p.s});
  return strengths;
}

clt::LoadCase load_case_of(const minimal::Load& load) {
  clt::LoadCase c;
  for (int i = 0; i < 6; ++i) c.resultants[i] = load.resultants[i];
  c.delta_t = load.delta_t;
  return c;
}

bool close(double a, double b) {
  return a == b || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// The first disagreement between the two analyses with the criteria, or "".
std::string disagreement() {
  const std::vector<clt::Layer> layers = layers_of(kPlies);
  const std::vector<clt::Strengths> strengths = strengths_of(kPlies);
  const ProjectResult p = project_analysis(layers, strengths, load_case_of(kLoad), true);
  minimal::Result m;
  if (!minimal::analyse(kPlies, kLoad, true, m))
    return "the minimal analysis found a singular laminate";
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (int k = 0; k < minimal::kPlies; ++k) {
    for (int f = 0; f < minimal::kFaces; ++f) {
      for (int c = 0; c < minimal::kCriteria; ++c) {
        const auto& expected = p.ratios[3 * k + f][c];
        const double actual = m.ratio[k][f][c];
        if (expected ? !close(*expected, actual) : actual != kNone) {
          return "ply " + std::to_string(k + 1) + ", face " + std::to_string(f) + ", criterion " +
                 std::to_string(c) + ": the ratios differ";
        }
      }
    }
  }
  for (int c = 0; c < minimal::kCriteria; ++c) {
    const clt::FirstPlyFailure& expected = p.first_ply_failure[c];
    const minimal::FirstPly& actual = m.first[c];
    const bool same = expected.ratio
                          ? close(*expected.ratio, actual.ratio) && expected.ply == actual.ply &&
                                static_cast<int>(expected.face) == actual.face
                          : actual.ratio == kNone && actual.ply == 0;
    if (!same) return "criterion " + std::to_string(c) + ": the first ply to fail differs";
  }
  return "";
}

void BM_ProjectAnalysis(benchmark::State& state) {
  const bool criteria = state.range(0) != 0;
  if (const std::string why = disagreement(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<clt::Layer> layers = layers_of(kPlies);
  std::vector<clt::Strengths> strengths = strengths_of(kPlies);
  clt::LoadCase load = load_case_of(kLoad);
  for (auto _ : state) {
    benchmark::DoNotOptimize(layers.data());
    benchmark::DoNotOptimize(strengths.data());
    benchmark::DoNotOptimize(load);
    benchmark::ClobberMemory();
    ProjectResult r = project_analysis(layers, strengths, load, criteria);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK(BM_ProjectAnalysis)->ArgName("criteria")->Arg(0)->Arg(1);

void BM_MinimalAnalysis(benchmark::State& state) {
  const bool criteria = state.range(0) != 0;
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
    const bool solved = minimal::analyse(plies, load, criteria, result);
    benchmark::DoNotOptimize(solved);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK(BM_MinimalAnalysis)->ArgName("criteria")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
