#!/usr/bin/env bash
# Builds one program (installing missing Debian packages) and runs it on an example deck.
# Usage: tools/run-example.sh [PROGRAM [DECK]]
#   PROGRAM: plate (the default), thermlam, viscolam, lamcalc or laminate; DECK: by
#   default the program's own example in examples/ (for laminate a laminate file).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-plate}"
case "$program" in
  plate) example=examples/cross_ply.in ;;
  thermlam) example=examples/thermlam_cooldown.in ;;
  viscolam) example=examples/viscolam_creep.in ;;
  lamcalc) example=examples/lamcalc_two_materials.in ;;
  laminate) example=examples/laminate_cure.toml ;;
  *)
    echo "run-example.sh: no program \"$program\"; the programs are plate, thermlam, viscolam, lamcalc and laminate" >&2
    echo "usage: tools/run-example.sh [PROGRAM [DECK]]" >&2
    exit 2
    ;;
esac
deck="${2:-$example}"
if [ ! -f "$deck" ]; then
  echo "run-example.sh: no deck \"$deck\"" >&2
  exit 2
fi
# Only the program itself is built, with the build's progress on the screen (standard
# error), so that standard output is the report alone.
BUILD_TARGETS="$program" tools/setup.sh build >&2
if [ "$program" = laminate ]; then
  echo "== build/laminate/laminate $deck" >&2
  build/laminate/laminate "$deck"
else
  echo "== build/$program/$program < $deck" >&2
  "build/$program/$program" < "$deck"
fi
