#!/usr/bin/env bash
# Builds the project (installing missing Debian packages) and runs a program on an
# example deck. Usage: tools/run-example.sh [PROGRAM [DECK]]
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-plate}"
deck="${2:-examples/cross_ply.in}"
tools/setup.sh build >/dev/null
"build/$program/$program" < "$deck"
