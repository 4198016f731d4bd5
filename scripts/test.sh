#!/usr/bin/env bash
# Installs what is missing, builds and runs every test of one preset (dev by default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/build.sh "$preset"
ctest --preset "$preset"
