#!/usr/bin/env bash
# Installs what the page's browser tests need: Debian's chromium, and playwright-core from
# the npm registry at the version package-lock.json pins (npm ci, only when the installed
# one differs). Node.js 20 or later must be on the machine.
# Usage: serve/tests/setup.sh
set -euo pipefail
cd "$(dirname "$0")"
source ../../tools/packages.sh
install_missing chromium
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "serve/tests/setup.sh: node and npm are needed for the browser tests" >&2
  exit 1
fi
pinned=$(node -p 'require("./package-lock.json").packages["node_modules/playwright-core"].version')
installed=$(node -p 'try { require("./node_modules/playwright-core/package.json").version } catch { "" }')
if [ "$pinned" != "$installed" ]; then
  npm ci --no-audit --no-fund --loglevel=error >&2
fi
