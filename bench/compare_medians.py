#!/usr/bin/env python3
"""Runs benchmark programs in turn, repetition by repetition (so that a busy machine slows every
program alike), and prints each benchmark's median time per program, then the asked ratios.

  bench/compare_medians.py --reps 5 --arg=--benchmark_repetitions=5 \
      --ratio 'BM_CallRoundTrip/700:BM_BareEncodeDecode/700' old/qvn_bench_bridge build/bench/bench/qvn_bench_bridge

A ratio NUM:DEN divides the median of NUM by that of DEN within each program and also prints
their difference in microseconds. Extra --arg values go to every program; with
--arg=--benchmark_repetitions=5 each run also interleaves five repetitions of its benchmarks, and
every repetition counts as one sample.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(program, extra, key):
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_enable_random_interleaving=true",
                          *extra], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        times.setdefault(b["run_name"], []).append(b[key] * scale)  # microseconds
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--ratio", action="append", default=[])
    parser.add_argument("--arg", action="append", default=[])
    parser.add_argument("--cpu", action="store_true", help="CPU time instead of wall time (less hurt by a busy machine)")
    args = parser.parse_args()

    samples = {p: {} for p in args.programs}
    for rep in range(args.reps):
        for p in args.programs:
            for name, ts in run(p, args.arg, "cpu_time" if args.cpu else "real_time").items():
                samples[p].setdefault(name, []).extend(ts)
        print(f"repetition {rep + 1}/{args.reps} done", file=sys.stderr)
    medians = {p: {n: statistics.median(ts) for n, ts in s.items()} for p, s in samples.items()}

    names = sorted({n for m in medians.values() for n in m})
    width = max(len(n) for n in names)
    print(f"{'median, us':<{width}}  " + "  ".join(f"{p[-40:]:>40}" for p in args.programs))
    for n in names:
        print(f"{n:<{width}}  " + "  ".join(f"{medians[p].get(n, float('nan')):>40.2f}" for p in args.programs))
    for spec in args.ratio:
        num, den = spec.split(":")
        cells = []
        for p in args.programs:
            a, b = medians[p].get(num), medians[p].get(den)
            cells.append(f"{a / b:.2f}x ({a - b:+.2f} us)" if a and b else "n/a")
        print(f"{num} / {den}: " + "  |  ".join(cells))


if __name__ == "__main__":
    main()
