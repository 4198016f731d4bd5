#!/usr/bin/env bash
# Builds the benchmarks with release flags (preset "bench") and runs them.
#   scripts/bench.sh                      every program
#   scripts/bench.sh json_compare         only qvn_bench_json_compare (the side-by-side table)
# Further arguments go to each program, e.g. scripts/bench.sh json_compare --benchmark_repetitions=15.
# QVN_BENCH_CPU=7 runs the programs pinned to that CPU, which steadies the figures on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
only=""
if [[ $# -gt 0 && "$1" != -* ]]; then
  only="$1"
  shift
fi
scripts/build.sh bench --target qvn_benchmarks
pin=()
if [[ -n "${QVN_BENCH_CPU:-}" ]]; then pin=(taskset -c "$QVN_BENCH_CPU"); fi
for program in build/bench/bench/qvn_bench_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  [[ -z "$only" || "$(basename "$program")" == "qvn_bench_$only" ]] || continue
  echo "== $(basename "$program")"
  "${pin[@]}" "$program" "$@"
done
