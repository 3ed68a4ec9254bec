#!/usr/bin/env bash
# Installs any missing Debian packages, then configures and builds the project (only the
# targets named in BUILD_TARGETS, when it is set).
# Usage: [BUILD_TARGETS="plate ..."] tools/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/packages.sh

packages=(build-essential cmake libgtest-dev libbenchmark-dev liblapack-dev liblapacke-dev groff-base
          libtomlplusplus-dev nlohmann-json3-dev pkgconf libcpp-httplib-dev libssl-dev zlib1g-dev
          libbrotli-dev)
# The Python module (python/): Debian's Python 3, numpy and pybind11 to build it, matplotlib,
# pytest and distributed (Dask) to test it, venv, pip and setuptools for its install line.
packages+=(python3-dev python3-numpy python3-pybind11 pybind11-dev python3-matplotlib python3-pytest
           python3-distributed python3-venv python3-pip python3-setuptools)
[ "${CC:-}" = clang ] && packages+=(clang libclang-rt-14-dev)
install_missing "${packages[@]}"
# The Fortran runtime's static archive, for the gcc in use, lets lamcalc link LAPACK
# statically (without it, lamcalc loads the shared libraries).
install_missing "libgfortran-$(gcc -dumpversion | cut -d. -f1)-dev"

build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
if [ -n "${BUILD_TARGETS:-}" ]; then
  # shellcheck disable=SC2086 # one word per target
  cmake --build "$build_dir" -j "$(nproc)" --target $BUILD_TARGETS
else
  cmake --build "$build_dir" -j "$(nproc)"
fi
