#!/usr/bin/env bash
# Installs any missing Debian packages, then configures and builds the project.
# Usage: tools/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."

# install_missing PACKAGE...: installs those of the packages that are not installed.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

packages=(build-essential cmake libgtest-dev liblapack-dev liblapacke-dev groff-base)
[ "${CC:-}" = clang ] && packages+=(clang libclang-rt-14-dev)
install_missing "${packages[@]}"
# The Fortran runtime's static archive, for the gcc in use, lets lamcalc link LAPACK
# statically (without it, lamcalc loads the shared libraries).
install_missing "libgfortran-$(gcc -dumpversion | cut -d. -f1)-dev"

build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
