#!/usr/bin/env bash
# Installs what is missing, builds, starts the private test services, runs every test, and stops
# what it started. Exits non-zero on any failure. Extra arguments go to ctest (e.g. -L unit).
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

for extra in "$root"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  bash "$extra" "$build" || status=1
done
exit $status
