// Reading a laminate file of n materials and n plies, each ply naming a different material,
// at n = 10,000 and n = 100,000, beside what the reader cannot do without: the TOML parse
// of the same text alone (toml++), and the syntax check that the reader makes first. With
// the material of each ply found in constant time, the time per material and ply (the
// items_per_second counter) stays about the same from one size to the other, as the
// parse's does; a search through the materials per ply would make it ten times worse.
//
// Before timing, the reading benchmark checks that every ply got the material it names.
#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include <string>

#include "clt_file/laminate_file.h"
#include "clt_file/toml_syntax.h"

namespace {

std::string material_name(long i) { return "material_" + std::to_string(i); }

// n materials written in a scrambled order (i * 7919 mod n, 7919 prime and n a power of
// ten), then n plies naming them from the last to the first.
std::string laminate_text(long n) {
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 130);
  for (long k = 0; k < n; ++k) {
    text += "[materials." + material_name(k * 7919 % n) +
            "]\nE1 = 141000\nE2 = 9400\nnu12 = 0.3\nG12 = 4600\nt = 0.125\n";
  }
  text += "\n[laminate]\nplies = [\n";
  for (long i = n - 1; i >= 0; --i) {
    text +=
        "  { material = \"" + material_name(i) + "\", angle = " + std::to_string(i % 90) + " },\n";
  }
  text += "]\n";
  return text;
}

// Items: the materials and the plies.
void count(benchmark::State& state, const std::string& text) {
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
  state.counters["file_bytes"] = static_cast<double>(text.size());
}

void BM_ReadLaminateFile(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = laminate_text(n);
  const clt::LaminateFile file = clt::read_laminate_file(text, "bench.toml");
  for (long i = 0; i < n; ++i) {
    const clt::Ply& ply = file.laminate.plies[static_cast<std::size_t>(n - 1 - i)];
    if (file.laminate.materials[ply.material].name != material_name(i)) {
      state.SkipWithError("a ply got another material than the one it names");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(clt::read_laminate_file(text, "bench.toml"));
  }
  count(state, text);
}

void BM_TomlParseAlone(benchmark::State& state) {
  const std::string text = laminate_text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(toml::parse(std::string_view(text), std::string_view("bench.toml")));
  count(state, text);
}

void BM_SyntaxCheckAlone(benchmark::State& state) {
  const std::string text = laminate_text(state.range(0));
  for (auto _ : state) clt::check_toml_syntax(text);
  count(state, text);
}

BENCHMARK(BM_ReadLaminateFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TomlParseAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntaxCheckAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
