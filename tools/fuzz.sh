#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each for a
# bounded time, seeded from the example and test decks and laminate files. A crash fails
# the run and leaves the input that caused it in build-fuzz/; turn it into a regression
# deck (a test row, for the laminate reader).
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ tools/setup.sh build-fuzz -DLAMINATE_FUZZ=ON >/dev/null

corpus=build-fuzz/corpus
rm -rf "$corpus"
mkdir -p "$corpus"
for target in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  case "$name" in
    fuzz_run_*)
      program=${name#fuzz_run_}
      # The program's own decks and the examples that tests/example_decks.txt gives it.
      examples=$(sed 's/#.*//' tests/example_decks.txt |
                 awk -v p="$program" '$2 == p { print "examples/" $1 ".in" }')
      for deck in $examples "$program"/testdata/*.in; do
        [ -f "$deck" ] || continue
        cp "$deck" "$corpus/$name/"
      done ;;
    fuzz_laminate_file)
      # The laminate examples and the program's test files (refused ones too).
      for file in examples/laminate_*.toml laminate/testdata/*.toml; do
        [ -f "$file" ] || continue
        cp "$file" "$corpus/$name/"
      done ;;
    fuzz_reader) printf '150e9,2\n' > "$corpus/$name/a"; printf '  -1.5D+03 x\n\n7\n' > "$corpus/$name/b" ;;
    fuzz_format) printf '\0\0\200?\1\0\0\0(/,3X,I2,3E12.4,2X,3D12.4)' > "$corpus/$name/a" ;;
  esac
  echo "fuzzing $name for ${seconds}s" >&2
  (cd build-fuzz && "./fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "corpus/$name" 2>"$name.log") || {
    tail -40 "build-fuzz/$name.log" >&2
    echo "fuzz target $name failed; see build-fuzz/$name.log" >&2
    exit 1
  }
  grep -E 'stat::number_of_executed_units' "build-fuzz/$name.log" >&2 || true
done
echo "fuzzing passed" >&2
