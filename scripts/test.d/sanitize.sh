#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer, UndefinedBehaviorSanitizer and leak checking in a
# second build folder beside the main one ($1-asan) and runs them. Kept cheap: -O1 with line tables
# only, and nothing but the unit-test programs and what they link (no benchmarks, fuzz targets or
# integration programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
main_build=${1:?usage: sanitize.sh <build folder>}
build="$main_build-asan"

# The test programs also run while building, to list their tests; leaks fail them there too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$root/scripts/test.d/leak-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DNORVEX_SANITIZE=ON -DNORVEX_BUILD_BENCH=OFF -DNORVEX_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" --target norvex_unit_tests --parallel "${NORVEX_JOBS:-$(nproc)}"

if ! (cd "$build" && ctest -L unit --output-on-failure --parallel "$(nproc)"); then
  echo "sanitize: unit tests under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking FAILED"
  exit 1
fi
echo "sanitize: unit tests passed under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking"
