#!/bin/bash
# Configures and builds into build/ (or $KAF_BUILD_DIR) with the given CMake options.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAF_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${KAF_BUILD_TYPE:-Release}" "$@" > /dev/null
cmake --build "$build" -j"$(nproc)"
