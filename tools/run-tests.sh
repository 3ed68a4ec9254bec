#!/usr/bin/env bash
# Builds the project (installing missing Debian packages) and runs every test.
# Usage: tools/run-tests.sh [sanitize]   (sanitize: AddressSanitizer + UBSan build)
set -euo pipefail
cd "$(dirname "$0")/.."
# The page's browser tests: Debian's chromium and playwright-core from npm.
serve/tests/setup.sh
if [ "${1:-}" = sanitize ]; then
  # Unoptimised: the reports must come out the same as from the optimised build.
  tools/setup.sh build-sanitize -DLAMINATE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
else
  tools/setup.sh build
  ctest --test-dir build --output-on-failure -j "$(nproc)"
fi
