#!/usr/bin/env bash
# Builds the given targets in the sanitizer build beside the main one ($1-asan): clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, line tables only, unoptimised but for the code
# the fuzz target explores (-O1, with libFuzzer's coverage). The fuzz stage and the sanitizer stage
# share it, so what one compiled the other reuses.
#   scripts/sanitizer-build.sh BUILD_FOLDER TARGET...   prints the sanitizer build's folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
main_build=${1:?usage: sanitizer-build.sh <build folder> <target>...}
shift
build="$main_build-asan"
# shellcheck disable=SC1091
source "$root/scripts/sanitizer.env"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The main build's warning gate holds here too: clang warns of other things than gcc.
warnings_as_errors=OFF
if grep -qE '^CMAKE_COMPILE_WARNING_AS_ERROR:[A-Z]*=(ON|TRUE|1)$' "$main_build/CMakeCache.txt" 2>/dev/null; then
  warnings_as_errors=ON
fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors" \
  -DNORVEX_SANITIZE=ON -DNORVEX_BUILD_FUZZ=ON -DNORVEX_BUILD_BENCH=OFF >&2
cmake --build "$build" --target "$@" --parallel "${NORVEX_JOBS:-$(nproc)}" >&2
echo "$build"
