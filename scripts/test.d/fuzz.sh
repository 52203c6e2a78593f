#!/usr/bin/env bash
# Fuzzes the live session model for about a minute: arbitrary bytes through the event-stream parser
# into the model and the display decoder, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Takes the main build folder as $1; the fuzz target is built in the sanitizer build beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
main_build=${1:?usage: fuzz.sh <build folder>}
seconds=${NORVEX_FUZZ_SECONDS:-60}
build=$(bash "$root/scripts/sanitizer-build.sh" "$main_build" norvex_session_fuzz | tail -n 1)

# New finds go to a scratch folder; the committed corpus stays small.
work=$(mktemp -d /tmp/norvex-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
if ! "$build/tests/fuzz/norvex_session_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -dict="$root/tests/fuzz/session.dict" -artifact_prefix="$work/" \
    "$work/corpus" "$root/tests/fuzz/corpus" >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$artifact" ] && { echo "fuzz: failing input (base64):"; base64 "$artifact"; }
  done
  echo "fuzz: session model FAILED"
  exit 1
fi
echo "fuzz: session model passed: $(grep -o "Done [0-9]* runs in [0-9]* second(s)" "$work/log" | tail -n 1)"
