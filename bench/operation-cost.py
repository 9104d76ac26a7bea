#!/usr/bin/env python3
"""The processor time of each picture operation against the plain resize, over the corpus.

kestrova-batch converts the whole corpus to JPEG once per operation and round (rounds interleaved,
every operation once per round in a rotating order, after one warm-up round); the figure is the
user and system seconds of the command and its decoding workers, median over the rounds, and its
ratio to the plain fit into 640 x 480 of the same round. Fill into a square is also held against a
plain resize to the size fill resizes to before its cut (its short side 480 px). Writes bench/OPERATIONS.md.

Usage: bench/operation-cost.py [--corpus DIR] [--build DIR] [--rounds N] [--jobs N] [--output FILE]
"""
import argparse
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_tools import cpu_seconds  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
PLAIN = ["--fit", "640x480"]
OPERATIONS = (
    ("plain fit 640x480", PLAIN),
    ("fill 480x480 (1:1)", ["--fill", "480x480"]),
    ("short side 480 (fill's resize)", ["--side", "short:480"]),
    ("pad 640x640", ["--pad", "640x640"]),
    ("crop ratio 1:1, fit", ["--crop-ratio", "1:1", *PLAIN]),
    ("crop margins 10% each, fit", ["--crop-margins", "10,10,10,10%", *PLAIN]),
    ("rotate 90, fit", ["--rotate", "90", *PLAIN]),
    ("flip and flop, fit", ["--flip", "--flop", *PLAIN]),
    ("turn to the box, fit 480x640", ["--turn-to-box", "--fit", "480x640"]),
    ("filter lanczos, fit", ["--filter", "lanczos", *PLAIN]),
    ("filter mitchell, fit", ["--filter", "mitchell", *PLAIN]),
    ("filter catrom, fit", ["--filter", "catrom", *PLAIN]),
    ("filter triangle, fit", ["--filter", "triangle", *PLAIN]),
    ("filter point, fit", ["--filter", "point", *PLAIN]),
    ("sharpen light, fit", ["--sharpen", "light", *PLAIN]),
    ("sharpen medium, fit", ["--sharpen", "medium", *PLAIN]),
    ("sharpen strong, fit", ["--sharpen", "strong", *PLAIN]),
)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--output", default=str(ROOT / "bench/OPERATIONS.md"))
    args = parser.parse_args()
    batch = str(Path(args.build) / "cli/kestrova-batch")
    sources = sorted(Path(args.corpus).glob("*.jpg"))
    seconds = {name: [] for name, _ in OPERATIONS}
    ratios = {name: [] for name, _ in OPERATIONS}
    with tempfile.TemporaryDirectory(prefix="kestrova-operations-") as out:
        def run(flags):
            command = [batch, "--defaults", "--format", "jpg", "-o", out, "--overwrite", "yes", "--quiet",
                       "--jobs", str(args.jobs), *flags, *map(str, sources)]
            return cpu_seconds([command], stdout=subprocess.DEVNULL)

        for _, flags in OPERATIONS:  # warm-up
            run(flags)
        for round_index in range(args.rounds):
            shift = round_index % len(OPERATIONS)
            order = OPERATIONS[shift:] + OPERATIONS[:shift]
            figures = {name: run(flags) for name, flags in order}
            for name, _ in OPERATIONS:
                seconds[name].append(figures[name])
                ratios[name].append(figures[name] / figures[OPERATIONS[0][0]])
    fill, fit = OPERATIONS[1][0], OPERATIONS[2][0]
    fill_vs_fit = statistics.median(a / b for a, b in zip(seconds[fill], seconds[fit]))
    lines = [
        "# The cost of each picture operation",
        "",
        f"`bench/operation-cost.py`: kestrova-batch converting the corpus ({len(sources)} JPEG photos) to JPEG,",
        f"{args.jobs} files at a time, {args.rounds} rounds interleaved after a warm-up. CPU seconds (user and",
        "system, the command and its decoding workers), median over the rounds, and the median of the",
        "rounds' ratios to the plain fit into 640 x 480.",
        "",
        "| operation | CPU s | min-max | / plain fit |",
        "|---|---|---|---|",
        *(f"| {name} | {statistics.median(seconds[name]):.2f} | {min(seconds[name]):.2f}-{max(seconds[name]):.2f} | "
          f"{statistics.median(ratios[name]):.3f} |" for name, _ in OPERATIONS),
        "",
        f"Fill into 480 x 480 against a plain resize to the size it resizes to (short side 480): {fill_vs_fit:.3f}x,",
        "round by round (goal: at most 1.1x).",
        "",
    ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
