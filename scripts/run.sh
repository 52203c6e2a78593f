#!/usr/bin/env bash
# Builds and starts the program with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
exec "${NORVEX_BUILD_DIR:-$root/build}/src/app/norvex-audio" "$@"
