#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer, UndefinedBehaviorSanitizer and leak checking in the
# sanitizer build beside the main one (scripts/sanitizer-build.sh) and runs them. Kept cheap: nothing
# but the unit-test programs and what they link (no benchmarks or integration programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
main_build=${1:?usage: sanitize.sh <build folder>}

# shellcheck disable=SC1091
source "$root/scripts/sanitizer.env"
build=$(bash "$root/scripts/sanitizer-build.sh" "$main_build" norvex_unit_tests | tail -n 1)

# Each unit-test program runs whole, in one process: starting a sanitized program costs more than
# most of its cases.
if ! (cd "$build" && ctest -L unit-program --output-on-failure --parallel "$(nproc)"); then
  echo "sanitize: unit tests under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking FAILED"
  exit 1
fi
echo "sanitize: unit tests passed under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking"
