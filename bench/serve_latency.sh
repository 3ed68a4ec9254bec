#!/usr/bin/env bash
# laminate serve: keystroke to redrawn page for a 100-ply laminate with 3 load cases, in
# Debian's chromium (serve/tests/latency.mjs). Usage: bench/serve_latency.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
serve/tests/setup.sh
BUILD_TARGETS="laminate laminate-serve" tools/setup.sh "$build" >/dev/null
laminate=$(realpath "$build/laminate/laminate")
cd serve/tests
node latency.mjs "$laminate" 100
