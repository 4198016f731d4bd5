#!/usr/bin/env bash
# Configures and builds one preset (dev by default); further arguments go to `cmake --build`,
# e.g. scripts/build.sh dev --target qvn_player. Parallel jobs: JOBS, else
# CMAKE_BUILD_PARALLEL_LEVEL, else one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
if [ $# -gt 0 ]; then shift; fi
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" "$@"
