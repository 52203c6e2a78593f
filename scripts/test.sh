#!/usr/bin/env bash
# Installs what is missing, builds, starts the private test services, runs every test, and stops
# what it started. Exits non-zero on any failure. Extra arguments go to ctest (e.g. -L unit).
# The extra stages of scripts/test.d (fuzzing, the sanitizer build) run on a whole run under CI, or
# with NORVEX_EXTRA_STAGES=1; NORVEX_EXTRA_STAGES=0 skips them.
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

extra_stages=${NORVEX_EXTRA_STAGES:-}
if [ -z "$extra_stages" ]; then
  extra_stages=0
  if [ -n "${CI:-}" ] && [ $# -eq 0 ]; then extra_stages=1; fi
fi

# The stages' sanitizer build compiles while the main tests run: those mostly wait on the sound
# server, timers and sockets, and hold up under a parallel build.
prebuild=
if [ "$extra_stages" = 1 ]; then
  prebuild_log="$services/sanitizer-build.log"
  nice -n 10 bash "$root/scripts/sanitizer-build.sh" "$build" norvex_session_fuzz norvex_unit_tests \
    >"$prebuild_log" 2>&1 &
  prebuild=$!
fi

status=0
# Each case in a process of its own; the whole-program runs (label *-program) are the sanitizer stage's.
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" -LE -program "$@") || status=$?

[ "$extra_stages" = 1 ] || exit $status
if ! wait "$prebuild"; then
  tail -n 80 "$prebuild_log"
  echo "test: the sanitizer build FAILED"
  exit 1
fi
for extra in "$root"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  bash "$extra" "$build" || status=1
done
exit $status
