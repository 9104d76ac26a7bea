#!/usr/bin/env python3
"""kestrova-batch over 1,000, 5,000 and 10,000 small files: time should grow in step with the count
and memory stay flat.

The files are 400 x 300 JPEGs (16 distinct pictures copied round robin) fitted into 200 x 150 and
given through --files-from. Wall and CPU seconds (user + system, the decoding workers included)
come from GNU time; peak memory is the largest sum of the resident memory of kestrova-batch and its
workers, sampled every 20 ms from /proc. Writes bench/SCALING.md.

Usage: bench/scaling.py [--build DIR] [--counts 1000,5000,10000]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from measure import measured  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--counts", default="1000,5000,10000")
    parser.add_argument("--output", default=str(ROOT / "bench/SCALING.md"))
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    batch = str(Path(args.build) / "cli/kestrova-batch")
    convert = shutil.which("convert-im6.q16") or "convert"
    rows = []
    with tempfile.TemporaryDirectory(prefix="kestrova-scaling-") as scratch:
        work = Path(scratch)
        corpus = work / "in"
        corpus.mkdir()
        for i in range(16):
            subprocess.run([convert, "-seed", str(i), "-size", "400x300", "plasma:", "-quality", "85",
                            str(corpus / f"s{i:05d}.jpg")], check=True)
        for i in range(16, max(counts)):
            os.link(corpus / f"s{i % 16:05d}.jpg", corpus / f"s{i:05d}.jpg")
        env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"))
        for count in counts:
            listing = work / f"list-{count}"
            listing.write_text("".join(f"{corpus / f's{i:05d}.jpg'}\n" for i in range(count)))
            out = work / "out"
            shutil.rmtree(out, ignore_errors=True)
            wall, cpu, peak = measured([batch, "--defaults", "--fit", "200x150", "-o", str(out), "--overwrite", "yes",
                                        "--quiet", "--files-from", str(listing)], env)
            rows.append((count, wall, cpu, peak))
    first = rows[0]
    lines = [
        "# kestrova-batch at scale",
        "",
        "400 x 300 JPEGs fitted into 200 x 150, given with --files-from (`bench/scaling.py`). Peak memory: the",
        "largest sum of kestrova-batch's and its decoding workers' resident memory, sampled every 20 ms.",
        "",
        "| files | wall s | ms a file | CPU s | wall vs the first row per file | peak MB (process and workers) |",
        "|---|---|---|---|---|---|",
        *[f"| {c} | {w:.2f} | {w / c * 1000:.2f} | {u:.2f} | {(w / c) / (first[1] / first[0]):.2f} | {p:.0f} |"
          for c, w, u, p in rows],
        "",
    ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
