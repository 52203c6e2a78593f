#!/usr/bin/env bash
# Installs what is missing, builds, starts the private test services, runs every test, and stops
# what it started. Exits non-zero on any failure. Extra arguments go to ctest (e.g. -L unit); without
# them the stages of scripts/test.d run after ctest as well.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
"$root/scripts/build.sh"

services=$(mktemp -d /tmp/norvex-services.XXXXXX)
cleanup() {
  "$root/scripts/services.sh" stop "$services" || true
  rm -rf "$services"
}
trap cleanup EXIT
"$root/scripts/services.sh" start "$services"
# shellcheck disable=SC1091
source "$services/env"

status=0
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=$?

# The extra stages (fuzzing, the sanitizer build) come with a whole run only: a run narrowed by
# ctest arguments is a quick check while working, and they cost a build tree each.
if [ $# -eq 0 ]; then
  for extra in "$root"/scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    bash "$extra" "$build" || status=1
  done
fi
exit $status
