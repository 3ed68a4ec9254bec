#!/usr/bin/env bash
# The page's tests in Debian's chromium (ctest's serve.browser).
# Usage: serve/tests/run-browser-tests.sh LAMINATE_BINARY SCREENSHOT_DIR
# Exit status 77 (skipped) only when chromium is not installed; anything else missing fails.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -x /usr/bin/chromium ]; then
  echo "serve.browser: /usr/bin/chromium is not installed (serve/tests/setup.sh installs it): skipped"
  exit 77
fi
if [ ! -f node_modules/playwright-core/package.json ]; then
  echo "serve.browser: playwright-core is not installed: run serve/tests/setup.sh" >&2
  exit 1
fi
export LAMINATE_BINARY="$1" SCREENSHOT_DIR="$2"
mkdir -p "$SCREENSHOT_DIR"
exec node --test --test-reporter=spec browser.test.mjs
