#!/usr/bin/env bash
# Builds the benchmarks with release flags (preset "bench") and runs every one of them.
# Extra arguments go to each program, e.g. scripts/bench.sh --benchmark_filter=Decode
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh bench --target qvn_benchmarks
for program in build/bench/bench/qvn_bench_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
