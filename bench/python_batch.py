#!/usr/bin/python3
"""The Python module's batch (clt.analyse_batch) against the core's own analysis, in one run.

The laminate and load are those of bench/analysis_benchmark.cc: [0/45/-45/90]s of
T300/5208 under N = (120, -60, 35), M = (4, -2.5, 1.5), delta_T = -100. The script builds
analysis_benchmark and the module in BUILD_DIR, runs the benchmark's BM_ProjectAnalysis
(one clt::analyse call per laminate, with and without the criteria: the C++ figure), then
times clt.analyse_batch on N copies of the laminate on one thread and on two, with the face
stresses only and with every criterion (ratios of every face and first-ply failure), after
checking that the batch gives clt.Laminate.analyse's numbers bit for bit. A call's arrays
are dropped at once, so the next call's arrays take their memory, as in a sweep; one row
gives the calls made after clt.release_batch_memory() (the kept memory handed back to the
system before each). Repetitions are interleaved; the medians of wall and CPU time are
printed as a Markdown table, beside the Python libraries' figures for one such analysis
(bench/RESULTS.md gives their source).

Usage: /usr/bin/python3 bench/python_batch.py [BUILD_DIR [LAMINATES [REPETITIONS]]]
  defaults: build, 50000, 7
"""

import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
count = int(sys.argv[2]) if len(sys.argv) > 2 else 50_000
repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 7

subprocess.run(["cmake", "--build", str(build), "-j2", "--target", "analysis_benchmark",
                "clt_python", "clt_python_package"], check=True, stdout=subprocess.DEVNULL)
sys.path.insert(0, str(build / "python"))
import numpy as np  # noqa: E402

import clt  # noqa: E402

# One analysis of the laminate by each Python library, as measured on this machine
# (ABD and ply stresses; okoham/composites with a Tsai-Wu ratio): seconds.
# Each is held to the batch's figure of the same kind: stresses, or a criterion's ratio.
LIBRARIES = {"composipy 1.6.0 (LaminateProperty/LaminateStrength)": (1.22e-3, False),
             "py.CLT (numpy)": (309e-6, False),
             "okoham/composites with a Tsai-Wu ratio": (3.57e-3, True)}

MATERIAL = clt.Material(E1=181e3, E2=10.3e3, nu12=0.28, G12=7.17e3, t=0.125, alpha1=0.02e-6,
                        alpha2=22.5e-6, name="T300/5208",
                        strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))
ANGLES = [0.0, 45, -45, 90, 90, -45, 45, 0]
LOADS = (120, -60, 35, 4, -2.5, 1.5)
DELTA_T = -100


def cpp_figures():
    """Median CPU time per clt::analyse call (seconds), without and with the criteria."""
    run = subprocess.run(
        [str(build / "bench/analysis_benchmark"), "--benchmark_filter=BM_ProjectAnalysis",
         f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True)
    report = json.loads(run.stdout)
    errors = [b for b in report["benchmarks"] if b.get("error_occurred")]
    if errors:
        sys.exit(f"python_batch.py: {errors[0]['run_name']}: {errors[0]['error_message']}")
    median = {b["run_name"]: b["cpu_time"] * 1e-9 for b in report["benchmarks"]
              if b.get("aggregate_name") == "median" and b["time_unit"] == "ns"}
    return (median["BM_ProjectAnalysis/criteria:0"], median["BM_ProjectAnalysis/criteria:1"],
            report["context"])


def check(angles):
    """The batch gives the single analysis's numbers (the timed calls are the same call)."""
    r = clt.analyse_batch(angles[:3], MATERIAL, loads=LOADS, delta_T=DELTA_T)
    single = clt.Laminate.from_layup("[0/45/-45/90]s", MATERIAL).analyse(
        N=LOADS[:3], M=LOADS[3:], delta_T=DELTA_T)
    assert np.array_equal(r.stress_12[2], single.stress_12)
    for c, key in enumerate(clt.CRITERION_KEYS):
        assert np.array_equal(r.ratios[2, :, :, c], single.ratios[key], equal_nan=True)
        assert r.first_ply_failure.ratio[2, c] == single.first_ply_failure[key].ratio


def main():
    angles = np.tile(ANGLES, (count, 1))
    check(angles)
    without, with_criteria, context = cpp_figures()

    # threads, criteria, and whether the memory the batch keeps is handed back before the
    # call (rather than taken by the call's arrays).
    configurations = {(threads, criteria, fresh): [] for criteria in (False, True)
                      for threads, fresh in ((1, False), (2, False), (2, True))}
    for _ in range(repetitions):
        for (threads, criteria, fresh), times in configurations.items():
            if fresh:
                clt.release_batch_memory()
            wall, cpu = time.perf_counter(), time.process_time()
            clt.analyse_batch(angles, MATERIAL, loads=LOADS, delta_T=DELTA_T,
                              criteria=criteria, threads=threads)
            times.append(((time.perf_counter() - wall) / count,
                          (time.process_time() - cpu) / count))
    wall = {k: statistics.median(t[0] for t in v) for k, v in configurations.items()}
    cpu = {k: statistics.median(t[1] for t in v) for k, v in configurations.items()}

    print(f"Load average {', '.join(f'{x:.2f}' for x in os.getloadavg())} at the end; "
          f"{context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz; {count:,} laminates "
          f"per batch call; medians of {repetitions} interleaved repetitions. clt::analyse: "
          f"CPU time per call (analysis_benchmark); the batch: wall time and the process's "
          f"CPU time (all threads, the kernel's page faults included) per laminate.")
    print()
    print("| per 8-ply laminate | face stresses only | with every criterion |")
    print("|---|---:|---:|")
    us = 1e6
    print(f"| C++ `clt::analyse` (BM_ProjectAnalysis), CPU | {without * us:.3f} µs | "
          f"{with_criteria * us:.3f} µs |")
    print(f"| `clt.analyse_batch`, 1 thread, CPU | {cpu[1, False, False] * us:.3f} µs | "
          f"{cpu[1, True, False] * us:.3f} µs |")
    for threads in (1, 2):
        print(f"| `clt.analyse_batch`, {threads} thread{'s' if threads > 1 else ''}, wall | "
              f"{wall[threads, False, False] * us:.3f} µs | "
              f"{wall[threads, True, False] * us:.3f} µs |")
    print(f"| `clt.analyse_batch` after `clt.release_batch_memory()`, 2 threads, wall | "
          f"{wall[2, False, True] * us:.3f} µs | {wall[2, True, True] * us:.3f} µs |")
    print(f"| batch on 1 thread / `clt::analyse`, CPU (goal ≤ 2) | "
          f"{cpu[1, False, False] / without:.2f} | {cpu[1, True, False] / with_criteria:.2f} |")
    print(f"| 1 thread / 2 threads, wall (goal ≥ 1.6) | "
          f"{wall[1, False, False] / wall[2, False, False]:.2f} | "
          f"{wall[1, True, False] / wall[2, True, False]:.2f} |")
    print("| 2 threads, wall: goal | ≤ 1.2 µs | ≤ 3.6 µs |")
    for name, (seconds, criteria) in LIBRARIES.items():
        ratio = f"{seconds / wall[2, criteria, False]:,.0f}"
        cells = ("", ratio) if criteria else (ratio, "")
        print(f"| {name}, {seconds * us:,.0f} µs per analysis / batch on 2 threads, wall "
              f"(goal ≥ 1,000) | {cells[0]} | {cells[1]} |")


if __name__ == "__main__":
    main()
