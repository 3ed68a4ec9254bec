// Progressive failure and failure envelopes of a 16-ply laminate, beside a yardstick in the
// same run: the plain analysis (clt::analyse into a reused Analysis) of the same laminate
// under the same load case, with the six criteria's first-ply failures.
//
//  - BM_Analyse: the yardstick;
//  - BM_Progressive/criterion:k: one progressive analysis by kProgressiveCriteria[k], through
//    a ProgressiveAnalysis formed once and reused (goal: 50 us);
//  - BM_FirstPlyEnvelope: a 360-ray Nx-Ny first-ply envelope, every criterion (goal: 5 ms);
//  - BM_LastPlyEnvelope: a 360-ray last-ply envelope, every progressive criterion (goal:
//    100 ms);
//  - BM_ProgressiveFailures100Plies/shared:0|1: every progressive failure of a 100-ply
//    laminate under three cases, one run after another or shared among the cores.
// Before timing, each benchmark checks that it finds what it should (the progressive
// analysis's first event at the analysis's first-ply failure, envelope points on every ray)
// and reports an error otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "clt/analysis.h"
#include "clt/envelope.h"
#include "clt/layup_code.h"
#include "clt/progressive.h"

namespace {

// [0/45/-45/90]2s of a T300/5208-like carbon/epoxy (the material of bench/RESULTS.md),
// cooled from its cure and loaded in tension, compression and shear.
clt::Laminate laminate() {
  const clt::Material carbon{"carbon",
                             {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 0, 0},
                             0.125,
                             clt::Strengths{1500, 1500, 40, 246, 68}};
  return clt::laminate_from_code(carbon, "[0/45/-45/90]2s");
}

const clt::LoadCase kLoad{"load", {120, -60, 35, 0, 0, 0}, -100};

void BM_Analyse(benchmark::State& state) {
  const clt::Laminate lam = laminate();
  clt::Analysis out;
  for (auto _ : state) {
    clt::analyse(lam, std::span(&kLoad, 1), out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Analyse);

void BM_Progressive(benchmark::State& state) {
  const clt::Laminate lam = laminate();
  const std::size_t criterion = static_cast<std::size_t>(state.range(0));
  clt::ProgressiveAnalysis analysis(lam);
  clt::ProgressiveFailure result;
  analysis.run(kLoad, criterion, result);
  const clt::Analysis a = clt::analyse(lam, std::span(&kLoad, 1));
  double first = INFINITY;
  const std::string key(clt::kProgressiveCriteria[criterion].key);
  for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
    const std::string k(clt::kCriteria[c].key);
    if (k == key || (key == "hashin" && k.starts_with("hashin"))) {
      first = std::min(first, *a.cases[0].first_ply_failure[c].ratio);
    }
  }
  if (result.events.empty() ||
      std::abs(result.events[0].load_factor - first) > 1e-12 * first) {
    state.SkipWithError("the first event is not the first-ply failure");
    return;
  }
  for (auto _ : state) {
    analysis.run(kLoad, criterion, result);
    benchmark::DoNotOptimize(result);
  }
  state.counters["events"] = static_cast<double>(result.events.size());
}
BENCHMARK(BM_Progressive)->ArgName("criterion")->DenseRange(0, clt::kProgressiveCriterionCount - 1);

void envelope(benchmark::State& state, clt::EnvelopeParts parts) {
  const clt::Laminate lam = laminate();
  const std::vector<clt::LoadCase> cases{kLoad};
  const clt::EnvelopeRequest request{{0, 1}, 360, 0};
  const clt::Envelope e = clt::failure_envelope(lam, request, cases, {}, parts);
  const auto& v = parts == clt::EnvelopeParts::kFirstPly ? e.first_ply[0] : e.last_ply[0];
  for (const auto& lambda : v) {
    if (!lambda) {
      state.SkipWithError("a ray without a failure");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(clt::failure_envelope(lam, request, cases, {}, parts));
  }
}

void BM_FirstPlyEnvelope(benchmark::State& state) {
  envelope(state, clt::EnvelopeParts::kFirstPly);
}
BENCHMARK(BM_FirstPlyEnvelope)->Unit(benchmark::kMillisecond);

void BM_LastPlyEnvelope(benchmark::State& state) {
  envelope(state, clt::EnvelopeParts::kLastPly);
}
BENCHMARK(BM_LastPlyEnvelope)->Unit(benchmark::kMillisecond);

// Every criterion's progressive failure of the page's 100-ply laminate under its three
// cases (tension, shear, a moment), as clt::progressive_failures forms them (runs shared
// among the cores: arg 1), beside one ProgressiveAnalysis running them one after another
// (arg 0); wall time. Both give the same events (checked first).
void BM_ProgressiveFailures100Plies(benchmark::State& state) {
  const clt::Material carbon{"carbon",
                             {181e3, 10.3e3, 0.28, 7.17e3, 0.02e-6, 22.5e-6, 0, 0},
                             0.125,
                             clt::Strengths{1500, 1500, 40, 246, 68}};
  const clt::Laminate lam = clt::laminate_from_code(carbon, "[(0/45/-45/90)12/0/90]s");
  const std::vector<clt::LoadCase> cases{{"tension", {1005, 0, 0, 0, 0, 0}},
                                         {"shear", {0, 0, 40, 0, 0, 0}},
                                         {"moment", {0, 0, 0, 2, 0, 0}}};
  const bool shared = state.range(0) == 1;
  clt::ProgressiveAnalysis one(lam);
  clt::ProgressiveFailure f;
  const auto serial = [&] {
    std::size_t events = 0;
    for (const clt::LoadCase& c : cases) {
      for (std::size_t k = 0; k < clt::kProgressiveCriterionCount; ++k) {
        one.run(c, k, f);
        events += f.events.size();
      }
    }
    return events;
  };
  std::size_t events = 0;
  for (const clt::ProgressiveFailures& p : clt::progressive_failures(lam, cases)) {
    for (const clt::ProgressiveFailure& r : p) events += r.events.size();
  }
  if (events != serial() || events < 100) {
    state.SkipWithError("the shared runs differ from one after another");
    return;
  }
  for (auto _ : state) {
    if (shared) {
      benchmark::DoNotOptimize(clt::progressive_failures(lam, cases));
    } else {
      benchmark::DoNotOptimize(serial());
    }
  }
}
BENCHMARK(BM_ProgressiveFailures100Plies)
    ->ArgName("shared")
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
