#!/usr/bin/env bash
# Configures and builds into build/ (or $NORVEX_BUILD_DIR). Extra arguments go to cmake.
# NORVEX_JOBS limits the parallel compile jobs (default: all cores); ccache is used when installed;
# NORVEX_CMAKE_ARGS adds cmake options (CI builds without debug information).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
read -r -a extra <<< "${NORVEX_CMAKE_ARGS:-}"
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "${extra[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "${NORVEX_JOBS:-$(nproc)}"
