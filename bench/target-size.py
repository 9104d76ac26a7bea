#!/usr/bin/env python3
"""Times --max-bytes against one fixed-quality encode over the corpus, and tells what it found.

Usage: bench/target-size.py [--corpus DIR] [--rounds N] [--build DIR]

For each format and target, kestrova-batch converts the corpus with the default record fitted into
640 x 480, once with --max-bytes and once at the fixed quality the search starts from (90), in
turn for N rounds after one warm-up. It prints a Markdown row a format: the qualities found, the
bytes against the target, and the CPU seconds (user and system, the decoding workers included) of
both runs with their ratio (medians). Build first; make the corpus with bench/make-corpus.sh.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import tempfile
from pathlib import Path

# The default record keeps metadata, which counts: some photos of the corpus carry 30 KB of EXIF.
CASES = [("jpg", "50K", 50000, []), ("jpg", "25K", 25000, []), ("jpg", "25K", 25000, ["--strip-all"]),
         ("webp", "30K", 30000, []), ("webp", "15K", 15000, []), ("webp", "15K", 15000, ["--strip-all"])]


def run(command):
    """CPU seconds of `command` and every process it waited for, and its stdout."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default="/tmp/kestrova-corpus")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    files = sorted(str(p) for p in Path(args.corpus).glob("*.jpg"))
    batch = str(Path(args.build) / "cli/kestrova-batch")
    print("| format | target | metadata | files | quality found (min / median / max) | bytes (max / median) | "
          "over the target | CPU s --max-bytes | CPU s --quality 90 | ratio |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as out:
        for format_, target, limit, extra in CASES:
            base = [batch, "--defaults", "--fit", "640x480", "--format", format_, "-o", out, "--overwrite", "yes",
                    *extra]
            sized = base + ["--max-bytes", target, "--progress", "jsonl", *files]
            fixed = base + ["--quality", "90", "--quiet", *files]
            cpu_sized, cpu_fixed, events = [], [], ""
            for round_ in range(args.rounds + 1):
                seconds, events = run(sized)
                fixed_seconds, _ = run(fixed)
                if round_:
                    cpu_sized.append(seconds)
                    cpu_fixed.append(fixed_seconds)
            finished = [json.loads(line) for line in events.splitlines() if '"finished"' in line]
            qualities = sorted(event["quality"] for event in finished)
            run(sized)  # the fixed run wrote over its files
            sizes = sorted(os.path.getsize(event["written"][0]) for event in finished)
            over = sum(1 for size in sizes if size > limit)
            ratio = statistics.median(a / b for a, b in zip(cpu_sized, cpu_fixed))
            print(f"| {format_} | {target} | {' '.join(extra) or 'kept'} | {len(finished)} | {qualities[0]} / {statistics.median(qualities):g} / "
                  f"{qualities[-1]} | {sizes[-1]} / {statistics.median(sizes):g} | {over} | "
                  f"{statistics.median(cpu_sized):.2f} | {statistics.median(cpu_fixed):.2f} | {ratio:.2f} |")


if __name__ == "__main__":
    main()
