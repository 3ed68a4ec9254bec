#!/usr/bin/env bash
# Measures whole runs of each program on its largest regular deck by instruction count
# (valgrind's callgrind), side by side with the floor program, which only reads the same
# deck and writes the same report bytes. Then measures what start-up costs: empty C and
# C++ programs and the elastic program linked three ways, and the dynamic loader's own
# statistics. Prints Markdown tables on standard output.
#
# Usage: bench/whole_runs.sh [BUILD_DIR]    (default: build; configured and built first)
#        bench/whole_runs.sh --prebuilt DIR  (DIR holds built programs side by side: plate,
#                                             thermlam, viscolam, lamcalc, floor, and any of
#                                             the start-up probes; nothing is built)
# Programs that are not built in BUILD_DIR (or not in DIR) are listed as "not built".
set -euo pipefail
prebuilt=""
if [ "${1:-}" = --prebuilt ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 --prebuilt DIR" >&2; exit 2; }
  prebuilt="$(cd "$2" && pwd)"
fi
cd "$(dirname "$0")/.."
build="${1:-build}"
goal=1.5
runs=500

source tools/packages.sh
install_missing valgrind
if [ -z "$prebuilt" ]; then
  [ -f "$build/CMakeCache.txt" ] || tools/setup.sh "$build" >/dev/null
  cmake --build "$build" >/dev/null
fi

# built FOLDER/NAME: the path of a built program, in the build tree or, with --prebuilt,
# in the one directory of prebuilt programs.
built() {
  if [ -n "$prebuilt" ]; then
    echo "$prebuilt/${1##*/}"
  else
    echo "$build/$1"
  fi
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# instructions WHAT INPUT PROGRAM [ARGS...]: the instructions executed by one run of
# PROGRAM with INPUT on standard input, counted by callgrind; WHAT is "total" for the
# whole process (dynamic loader, initialisation, main, exit) or "main" for main alone.
# The run's standard output is left in $work/stdout. Every run gets an empty
# environment: the C library's start-up reads every variable (GLIBC_TUNABLES), so a
# caller's environment would add its own count to every total.
valgrind_program="$(command -v valgrind)"
instructions() {
  local what="$1" input="$2"
  shift 2
  local options=()
  [ "$what" = main ] && options=(--toggle-collect=main)
  env -i "$valgrind_program" --tool=callgrind "${options[@]}" \
    --callgrind-out-file="$work/callgrind.out" \
    "$@" <"$input" >"$work/stdout" 2>"$work/valgrind.log" || true
  sed -n 's/^summary: *//p' "$work/callgrind.out"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
thousands() { sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta' <<<"$1"; }

floor="$(built bench/floor)"
if [ ! -x "$floor" ]; then
  echo "whole_runs.sh: $floor is not built" >&2
  exit 1
fi

echo "## Whole runs (instructions, callgrind)"
echo
echo "Machine: $(uname -m), $(gcc --version | head -n 1), $(valgrind --version)."
echo
echo "| program | deck | total | in main | outside main | floor total | floor in main | program / floor | goal <= $goal |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---|"
for run in plate:plate_20 thermlam:thermlam_50 viscolam:viscolam_20 lamcalc:lamcalc_20; do
  program="${run%%:*}"
  deck="bench/decks/${run##*:}.in"
  exe="$(built "$program/$program")"
  if [ ! -x "$exe" ]; then
    echo "| $program | ${deck##*/} | not built | | | | | | |"
    continue
  fi
  status=0
  "$exe" <"$deck" >"$work/report" 2>"$work/stderr" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "| $program | ${deck##*/} | refused the deck (status $status: $(head -c 120 "$work/stderr")) | | | | | | |"
    continue
  fi
  total=$(instructions total "$deck" "$exe")
  cmp -s "$work/stdout" "$work/report" || { echo "whole_runs.sh: $program wrote another report under valgrind" >&2; exit 1; }
  in_main=$(instructions main "$deck" "$exe")
  floor_total=$(instructions total "$deck" "$floor" "$work/report")
  cmp -s "$work/stdout" "$work/report" || { echo "whole_runs.sh: the floor did not copy the report of $program" >&2; exit 1; }
  floor_main=$(instructions main "$deck" "$floor" "$work/report")
  r=$(ratio "$total" "$floor_total")
  verdict=$(awk -v r="$r" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "missed" }')
  echo "| $program | ${deck##*/} | $(thousands "$total") | $(thousands "$in_main") | $(thousands $((total - in_main))) | $(thousands "$floor_total") | $(thousands "$floor_main") | $r | $verdict |"
done

echo
echo "## Start-up (instructions, callgrind; the elastic program on bench/decks/plate_20.in)"
echo
echo "| program | linked | total | in main | outside main |"
echo "|---|---|---:|---:|---:|"
empty="$work/empty"
: >"$empty"
for probe in \
    "startup_empty_c:C, empty main:dynamic:$empty" \
    "startup_empty_c_static:C, empty main:static:$empty" \
    "startup_empty_iostream:C++, empty main with <iostream>:dynamic:$empty" \
    "startup_empty_iostream_static_libstdcxx:C++, empty main with <iostream>:static libstdc++ and libgcc:$empty" \
    "startup_empty_iostream_static:C++, empty main with <iostream>:static:$empty" \
    "floor:floor (plate report):dynamic:bench/decks/plate_20.in" \
    "floor_static:floor (plate report):static:bench/decks/plate_20.in" \
    "plate_dynamic:plate:dynamic:bench/decks/plate_20.in" \
    "plate_static_libstdcxx:plate:static libstdc++ and libgcc:bench/decks/plate_20.in" \
    "plate:plate (as built):static:bench/decks/plate_20.in"; do
  IFS=: read -r target what linked input <<<"$probe"
  exe="$(built "bench/$target")"
  [ "$target" = plate ] && exe="$(built plate/plate)"
  if [ ! -x "$exe" ]; then
    echo "| $what | $linked | not built | | |"
    continue
  fi
  args=()
  if [[ "$target" == floor* ]]; then
    "$(built plate/plate)" <bench/decks/plate_20.in >"$work/plate_report"
    args=("$work/plate_report")
  fi
  total=$(instructions total "$input" "$exe" "${args[@]}")
  in_main=$(instructions main "$input" "$exe" "${args[@]}")
  echo "| $what | $linked | $(thousands "$total") | $(thousands "$in_main") | $(thousands $((total - in_main))) |"
done

echo
echo "## The dynamic loader (LD_DEBUG=statistics, one native run each)"
echo
echo "| program | relocations | relative relocations | loader time (cycles) |"
echo "|---|---:|---:|---:|"
for target in bench/floor bench/startup_empty_c bench/startup_empty_iostream bench/plate_dynamic; do
  exe="$(built "$target")"
  [ -x "$exe" ] || continue
  args=()
  [ "$target" = bench/floor ] && args=("$work/plate_report")
  LD_DEBUG=statistics "$exe" "${args[@]}" <bench/decks/plate_20.in >/dev/null 2>"$work/ld.log" || true
  relocations=$(sed -n 's/.*number of relocations: *\([0-9]*\).*/\1/p' "$work/ld.log" | head -n 1)
  relative=$(sed -n 's/.*number of relative relocations: *\([0-9]*\).*/\1/p' "$work/ld.log" | head -n 1)
  cycles=$(sed -n 's/.*total startup time in dynamic loader: *\([0-9]*\).*/\1/p' "$work/ld.log" | head -n 1)
  echo "| ${target##*/} | ${relocations:-?} | ${relative:-?} | ${cycles:-?} |"
done

echo
echo "## Wall clock (mean of $runs runs each, fork and exec included; noisy)"
echo
echo "| program | microseconds per run |"
echo "|---|---:|"
for target in bench/startup_empty_c bench/startup_empty_iostream bench/floor bench/floor_static \
    bench/plate_dynamic bench/plate_static_libstdcxx plate/plate; do
  exe="$(built "$target")"
  [ -x "$exe" ] || continue
  args=()
  [[ "$target" == bench/floor* ]] && args=("$work/plate_report")
  start=$(date +%s%N)
  for ((i = 0; i < runs; ++i)); do
    "$exe" "${args[@]}" <bench/decks/plate_20.in >/dev/null
  done
  end=$(date +%s%N)
  echo "| ${target##*/} | $(((end - start) / runs / 1000)) |"
done
