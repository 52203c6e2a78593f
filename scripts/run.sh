#!/usr/bin/env bash
# Builds and starts the program with the arguments given. With NORVEX_ORIGINS unset, the program
# runs against the fake site (norvex-fake-site), started beside it and stopped when it ends. Only
# what runs is built; scripts/test.sh builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
if [ -n "${NORVEX_ORIGINS:-}" ]; then
  "$root/scripts/build.sh" norvex-audio
else
  "$root/scripts/build.sh" norvex-audio norvex-fake-site
fi
app="$build/src/app/norvex-audio"

# Ctrl+C and SIGTERM reach the app as well, which ends cleanly on them (status 0); the script then
# ends as interrupted, once the app has.
run_app() {
  local interrupted= status=0
  trap 'interrupted=130' INT
  trap 'interrupted=143' TERM
  "$app" "$@" || status=$?
  return "${interrupted:-$status}"
}

if [ -n "${NORVEX_ORIGINS:-}" ]; then
  status=0
  run_app "$@" || status=$?
  exit "$status"
fi

output=$(mktemp)
"$build/tests/support/norvex-fake-site" >"$output" 2>&1 &
site=$!
stop_site() {
  kill "$site" 2>/dev/null || true
  wait "$site" 2>/dev/null || true
  rm -f "$output"
}
trap stop_site EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The site prints the two settings that point a program at it, once it listens.
line=
for _ in $(seq 1 300); do
  line=$(grep -o 'NORVEX_ORIGINS=[^ ]* SSL_CERT_FILE=[^ ]*' "$output" || true)
  if [ -n "$line" ] || ! kill -0 "$site" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$line" ]; then
  cat "$output" >&2
  echo "run.sh: norvex-fake-site did not start" >&2
  exit 1
fi
origin=${line%% *}
export NORVEX_ORIGINS=${origin#NORVEX_ORIGINS=}
export SSL_CERT_FILE=${line##*SSL_CERT_FILE=}
echo "run.sh: NORVEX_ORIGINS is unset, so the app runs against norvex-fake-site at $NORVEX_ORIGINS until it ends"
status=0
run_app "$@" || status=$?
exit "$status"
