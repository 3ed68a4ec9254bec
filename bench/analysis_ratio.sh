#!/usr/bin/env bash
# Runs bench/analysis_benchmark (the laminate program's double analysis of one load case
# beside the minimal hand-written one, with and without the failure criteria) on one core,
# repetitions interleaved, and prints the medians of CPU time and the ratio project / minimal
# as a Markdown table.
#
# Usage: bench/analysis_ratio.sh [BUILD_DIR [REPETITIONS [CPU]]]
#   defaults: build, 10, 1 (the core for taskset); the benchmark is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
repetitions="${2:-10}"
cpu="${3:-1}"
cmake --build "$build" -j2 --target analysis_benchmark >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
taskset -c "$cpu" "$build/bench/analysis_benchmark" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/run.json"
/usr/bin/python3 - "$work/run.json" <<'PY'
import json
import sys

run = json.load(open(sys.argv[1]))
errors = [b["run_name"] + ": " + b.get("error_message", "")
          for b in run["benchmarks"] if b.get("error_occurred")]
if errors:
    sys.exit("analysis_ratio.sh: " + "; ".join(errors))
median = {b["run_name"]: b["cpu_time"] for b in run["benchmarks"]
          if b.get("aggregate_name") == "median"}
unit = {b["run_name"]: b["time_unit"] for b in run["benchmarks"]}
context = run["context"]
print(f"Load average {', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}; "
      f"{context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz; "
      f"medians of {run['benchmarks'][0].get('repetitions', '?')} repetitions (CPU time).")
print()
print("| criteria | project (ns) | minimal (ns) | project / minimal |")
print("|---|---:|---:|---:|")
for criteria in ("0", "1"):
    project = median[f"BM_ProjectAnalysis/criteria:{criteria}"]
    minimal = median[f"BM_MinimalAnalysis/criteria:{criteria}"]
    assert unit[f"BM_ProjectAnalysis/criteria:{criteria}"] == "ns"
    print(f"| {'with' if criteria == '1' else 'without'} | {project:,.0f} | {minimal:,.0f} | "
          f"{project / minimal:.2f} |")
PY
