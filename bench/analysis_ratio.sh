#!/usr/bin/env bash
# Runs bench/analysis_benchmark (the core's analysis of one load case, into a new result and
# into a reused one, beside the minimal hand-written analysis with the same outputs and with
# only what the first-ply failure needs, each with and without the failure criteria) on one
# core, repetitions interleaved, and prints the medians of CPU time and the ratios project /
# minimal as a Markdown table.
#
# With BASELINE (another build's analysis_benchmark, such as one of the same benchmark source
# against an earlier core), the two binaries run in alternation, round after round, in the
# same run, and a table is printed for each: before and after side by side.
#
# Usage: bench/analysis_ratio.sh [BUILD_DIR [REPETITIONS [CPU [BASELINE]]]]
#   defaults: build, 10, 1 (the core for taskset), no baseline; the benchmark is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
repetitions="${2:-10}"
cpu="${3:-1}"
baseline="${4:-}"
cmake --build "$build" -j2 --target analysis_benchmark >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
binaries=("$build/bench/analysis_benchmark")
[ -n "$baseline" ] && binaries+=("$baseline")
# Rounds of 3 interleaved repetitions each, the binaries alternating.
rounds=$(((repetitions + 2) / 3))
for ((round = 0; round < rounds; ++round)); do
  for index in "${!binaries[@]}"; do
    taskset -c "$cpu" "${binaries[$index]}" --benchmark_repetitions=3 \
      --benchmark_enable_random_interleaving=true --benchmark_format=json \
      >"$work/run_${index}_${round}.json"
  done
done
/usr/bin/python3 - "$work" "${binaries[@]}" <<'PY'
import glob
import json
import statistics
import sys

work, binaries = sys.argv[1], sys.argv[2:]
for index, binary in enumerate(binaries):
    times = {}
    context = None
    for path in sorted(glob.glob(f"{work}/run_{index}_*.json")):
        run = json.load(open(path))
        context = context or run["context"]
        errors = [b["run_name"] + ": " + b.get("error_message", "")
                  for b in run["benchmarks"] if b.get("error_occurred")]
        if errors:
            sys.exit("analysis_ratio.sh: " + "; ".join(errors))
        for b in run["benchmarks"]:
            if b.get("run_type") == "iteration":
                assert b["time_unit"] == "ns"
                times.setdefault(b["run_name"], []).append(b["cpu_time"])
    median = {name: statistics.median(values) for name, values in times.items()}
    count = min(len(values) for values in times.values())
    print(f"{binary}: load average {', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}; "
          f"{context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz; "
          f"medians of {count} repetitions (CPU time, ns).")
    print()
    print("| criteria | project, new result | project, reused result | minimal, same outputs "
          "| minimal, first-ply failure only | reused / same outputs | new / same outputs "
          "| reused / first-ply only |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for criteria in ("0", "1"):
        new = median[f"BM_ProjectAnalysis/criteria:{criteria}"]
        reused = median[f"BM_ProjectAnalysisReused/criteria:{criteria}"]
        same = median[f"BM_MinimalAnalysis/criteria:{criteria}/everything:1"]
        first = median[f"BM_MinimalAnalysis/criteria:{criteria}/everything:0"]
        print(f"| {'with' if criteria == '1' else 'without'} | {new:,.0f} | {reused:,.0f} | "
              f"{same:,.0f} | {first:,.0f} | {reused / same:.2f} | {new / same:.2f} | "
              f"{reused / first:.2f} |")
    print()
PY
