#!/usr/bin/env bash
# Builds the project (installing missing Debian packages) and runs every test.
# Usage: tools/run-tests.sh [sanitize]   (sanitize: AddressSanitizer + UBSan build)
set -euo pipefail
cd "$(dirname "$0")/.."

# The Python module's tests (python/tests/) with Debian's pytest on the module built in
# BUILD_DIR/python, with the laminate program of the same build to compare with.
# Usage: module_tests BUILD_DIR [VAR=VALUE...] [-- PYTEST_ARGUMENTS...]
module_tests() {
  local build="$1" status=0 environment=()
  shift
  while (($#)) && [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  (($#)) && shift
  if ! compgen -G "$build/python/clt/_core*.so" >/dev/null; then
    echo "tools/run-tests.sh: the Python module was not built in $build/python" \
         "(Python 3's development files or pybind11 not found, or LAMINATE_PYTHON=OFF)" >&2
    exit 1
  fi
  env PYTHONPATH="$PWD/$build/python" LAMINATE_PROGRAM="$PWD/$build/laminate/laminate" \
    MPLBACKEND=Agg "${environment[@]}" /usr/bin/python3 -m pytest -q "$@" python/tests || status=$?
  if [ "$status" -eq 5 ]; then
    echo "tools/run-tests.sh: pytest collected no tests from python/tests" >&2
    exit 1
  fi
  [ "$status" -eq 0 ] || exit "$status"
}

# The page's browser tests: Debian's chromium and playwright-core from npm.
serve/tests/setup.sh
if [ "${1:-}" = sanitize ]; then
  # Unoptimised: the reports must come out the same as from the optimised build.
  tools/setup.sh build-sanitize -DLAMINATE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
  # The interpreter is not built with the sanitizers: their run-time libraries are loaded
  # first, and the interpreter's own allocations at exit are not reported as leaks. The
  # cluster's 10^5-laminate sweep (minutes unoptimised) is left to the regular build; the
  # serial sweeps run the same code here.
  module_tests build-sanitize ASAN_OPTIONS=detect_leaks=0 \
    LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)" \
    -- -m "not cluster"
else
  tools/setup.sh build
  ctest --test-dir build --output-on-failure -j "$(nproc)"
  module_tests build
  # The module as a user installs it (the README's line, offline): built by setup.py, not by
  # CMake, into a fresh virtual environment, then the same tests on it from outside the tree
  # (no PYTHONPATH), the cluster's sweep and the timing of the interpreter lock's release
  # left to the run above.
  venv="$(mktemp -d)"
  trap 'rm -rf "$venv"' EXIT
  /usr/bin/python3 -m venv --system-site-packages "$venv/venv"
  "$venv/venv/bin/pip" install --no-build-isolation --no-index --quiet .
  (cd "$venv" && env -u PYTHONPATH LAMINATE_PROGRAM="$OLDPWD/build/laminate/laminate" \
    MPLBACKEND=Agg "$venv/venv/bin/python3" -m pytest -q -p no:cacheprovider -m "not cluster" \
    -k "not interpreter_lock" "$OLDPWD/python/tests")
fi
