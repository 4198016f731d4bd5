#!/usr/bin/env bash
# Builds the benchmarks with release flags (preset "bench") and runs every one of them.
# Extra arguments go to each program, e.g. scripts/bench.sh --benchmark_filter=Decode
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target qvn_benchmarks -j"$(nproc)"
for program in build/bench/bench/qvn_bench_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
