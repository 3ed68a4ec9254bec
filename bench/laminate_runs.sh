#!/usr/bin/env bash
# Measures whole runs of the laminate program on the files of bench/make_laminate_files.py
# (8 plies with 1,000 load cases; 10,000 plies with three), each in the three report
# formats: the instructions of the whole process (valgrind's callgrind: dynamic loader,
# initialisation, main, exit) and the peak memory (/usr/bin/time -v, maximum resident set
# size) beside the size of the report. Every run gets an empty environment, as in
# bench/whole_runs.sh. Each report written under valgrind is checked byte for byte against
# the report of a native run. Prints a Markdown table on standard output.
#
# Usage: bench/laminate_runs.sh [BINARY]
#   BINARY defaults to build/laminate/laminate (built first when build/ is configured).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 1 ]; then
  program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
else
  program="$PWD/build/laminate/laminate"
  [ -f build/CMakeCache.txt ] && cmake --build build -j2 --target laminate >/dev/null
fi
[ -x "$program" ] || { echo "laminate_runs.sh: $program is not a program" >&2; exit 1; }

source tools/packages.sh
install_missing valgrind time

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/make_laminate_files.py "$work/files"

valgrind_program="$(command -v valgrind)"
thousands() { sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta' <<<"$1"; }

echo "## laminate whole runs (instructions, callgrind; peak memory, /usr/bin/time -v)"
echo
echo "Program: $program ($(env -i "$program" --version))."
echo "Machine: $(uname -m), $(nproc) cores, $(gcc --version | head -n 1), $(valgrind --version)."
echo
echo "| file | format | instructions | report bytes | instructions / report byte | max RSS (KiB) | max RSS / report size |"
echo "|---|---|---:|---:|---:|---:|---:|"
for file in laminate_8_plies_1000_cases laminate_10000_plies; do
  input="$work/files/$file.toml"
  for format in text json csv; do
    # Native run: the reference report and the peak memory.
    status=0
    env -i /usr/bin/time -v -o "$work/time.log" "$program" --format "$format" "$input" \
      >"$work/report" 2>"$work/stderr" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "| $file | $format | refused (status $status: $(head -c 120 "$work/stderr")) | | | | |"
      continue
    fi
    rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$work/time.log")
    bytes=$(stat -c %s "$work/report")
    env -i "$valgrind_program" --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
      "$program" --format "$format" "$input" >"$work/stdout" 2>"$work/valgrind.log" || true
    cmp -s "$work/stdout" "$work/report" ||
      { echo "laminate_runs.sh: another $format report of $file under valgrind" >&2; exit 1; }
    total=$(sed -n 's/^summary: *//p' "$work/callgrind.out")
    per_byte=$(awk -v a="$total" -v b="$bytes" 'BEGIN { printf "%.1f", a / b }')
    rss_ratio=$(awk -v a="$rss" -v b="$bytes" 'BEGIN { printf "%.2f", a * 1024 / b }')
    echo "| $file.toml | $format | $(thousands "$total") | $(thousands "$bytes") | $per_byte | $(thousands "$rss") | $rss_ratio |"
  done
done
