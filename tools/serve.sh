#!/usr/bin/env bash
# Builds laminate and its server (installing missing Debian packages) and starts
# `laminate serve` with a laminate file (by default examples/laminate_cure.toml): open the
# address it prints, http://127.0.0.1:8080/ unless --port says otherwise. Ctrl-C stops it.
# Usage: tools/serve.sh [--port N] [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGETS="laminate laminate-serve" tools/setup.sh build >&2
if [ $# -eq 0 ]; then
  set -- examples/laminate_cure.toml
fi
exec build/laminate/laminate serve "$@"
