#!/usr/bin/env bash
# Builds one program (installing missing Debian packages) and runs it on an example deck.
# Usage: tools/run-example.sh [PROGRAM [DECK]]
#   PROGRAM: plate (the default), thermlam, viscolam or lamcalc; DECK: by default the
#   program's own example in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-plate}"
case "$program" in
  plate) example=examples/cross_ply.in ;;
  thermlam) example=examples/thermlam_cooldown.in ;;
  viscolam) example=examples/viscolam_creep.in ;;
  lamcalc) example=examples/lamcalc_two_materials.in ;;
  *)
    echo "run-example.sh: no program \"$program\"; the programs are plate, thermlam, viscolam and lamcalc" >&2
    echo "usage: tools/run-example.sh [PROGRAM [DECK]]" >&2
    exit 2
    ;;
esac
deck="${2:-$example}"
if [ ! -f "$deck" ]; then
  echo "run-example.sh: no deck \"$deck\"" >&2
  exit 2
fi
# Only the program itself is built, with the build's progress on the screen.
BUILD_TARGETS="$program" tools/setup.sh build
echo "== build/$program/$program < $deck" >&2
"build/$program/$program" < "$deck"
