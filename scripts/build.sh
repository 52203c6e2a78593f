#!/usr/bin/env bash
# Configures and builds into build/ (or $NORVEX_BUILD_DIR): the targets named as arguments, or
# everything (the app, the fake site, every test program and benchmark) when none is named.
# NORVEX_JOBS limits the parallel compile jobs (default: all cores); ccache is used when installed;
# NORVEX_CMAKE_ARGS adds cmake options (CI builds without debug information, and fails on any
# compiler warning).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
read -r -a extra <<< "${NORVEX_CMAKE_ARGS:-}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "${extra[@]}" >/dev/null
cmake --build "$build" "${targets[@]}" --parallel "${NORVEX_JOBS:-$(nproc)}"
