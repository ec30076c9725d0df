#!/bin/bash
# Quick start: installs what is missing, builds everything, makes the demo data
# folder and starts the editor on it. Extra arguments go to the editor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${KAF_BUILD_DIR:-$root/build}"
exec "$build/src/editor/kafedit" -C "$build/demo" "$@"
