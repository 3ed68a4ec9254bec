#!/usr/bin/env bash
# laminate serve: analyses per second of an 8-ply laminate (POST /api/analyse, the JSON
# report) from wrk on loopback, beside the same server's smallest static file (GET
# /favicon.svg) as the yardstick: what HTTP alone costs on this machine in the same run.
# Usage: bench/serve_throughput.sh [BUILD_DIR [SECONDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
source tools/packages.sh
install_missing wrk
BUILD_TARGETS="laminate laminate-serve" tools/setup.sh "$build" >/dev/null
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
# [0/+-45/90]s with strengths and one load case: 8 plies, six criteria at 24 faces.
cat > "$work/eight_plies.toml" <<'TOML'
[materials.T300_5208]
E1 = 181000
E2 = 10300
nu12 = 0.28
G12 = 7170
t = 0.125
Xt = 1500
Xc = 1500
Yt = 40
Yc = 246
S = 68

[laminate]
material = "T300_5208"
layup = "[0/±45/90]s"

[[loads]]
name = "tension and bending"
N = [100, 20, 5]
M = [2, 0, 0]
TOML
cat > "$work/post.lua" <<'LUA'
local f = assert(io.open(os.getenv("BODY"), "rb"))
wrk.method = "POST"
wrk.body = f:read("*a")
wrk.headers["Content-Type"] = "application/toml"
f:close()
LUA
"$build/laminate/laminate-serve" --port 0 > "$work/address" &
server=$!
for _ in $(seq 50); do grep -q http "$work/address" && break; sleep 0.1; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/address")
curl -s --fail --data-binary @"$work/eight_plies.toml" "${url}api/analyse" |
  cmp - <("$build/laminate/laminate" --format json "$work/eight_plies.toml")
echo "8-ply report: $(stat -c %s <("$build/laminate/laminate" --format json "$work/eight_plies.toml") 2>/dev/null || true) bytes; $(nproc) cores"
for connections in 8 64; do
  for threads in 1 2; do
    echo "== wrk -t$threads -c$connections -d${seconds}s"
    BODY="$work/eight_plies.toml" wrk -t"$threads" -c"$connections" -d"${seconds}s" \
      -s "$work/post.lua" "${url}api/analyse" | grep -E "Requests/sec|Latency|Non-2xx|Socket errors"
    wrk -t"$threads" -c"$connections" -d"${seconds}s" "${url}favicon.svg" |
      grep -E "Requests/sec" | sed 's/^/  yardstick, GET \/favicon.svg: /'
  done
done
