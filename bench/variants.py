#!/usr/bin/env python3
"""Three variants of every photo from one run, against three runs of one variant each; and what
resizing each variant from the next larger one (a cascade) would cost and save.

Usage: bench/variants.py [--corpus DIR] [--rounds N] [--build DIR] [--sample N]

1. kestrova-batch converts the corpus with --variant 2048x2048,suffix=_2048 --variant
   1024x1024,suffix=_1024 --variant 256x256,mode=fill,folder=thumbs (one decode a photo), then with
   each of those alone in three runs, in turn for N rounds after one warm-up. CPU seconds are user
   and system of the whole runs, decoding workers included (medians).
2. The decode share: the library's decode alone of every photo at each variant's own size hint
   (what the three runs decode) and at the largest one's (what one run decodes), so that the bound
   the decode allows is (one run's CPU less the decodes it saves) / three runs' CPU.
3. Cascade: for the first --sample photos, each variant resized from the one decode, from the
   next larger variant's resized 16-bit picture (as kestrova does), and as a run of that variant
   alone makes it (decoded at its own size hint), each compared (PSNR, dB) with the same resize
   from a full decode; and the CPU seconds of the resizes from the decode and cascaded, in one
   thread.
Prints Markdown tables. Build first; make the corpus with bench/make-corpus.sh.
"""
import argparse
import math
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_tools import CONVERT, cpu_seconds, psnr, size_of  # noqa: E402

VARIANTS = ["2048x2048,suffix=_2048", "1024x1024,suffix=_1024", "256x256,mode=fill,folder=thumbs"]
BOXES = [2048, 1024, 256]  # the cascade's fits, largest first


def fitted(size, box):
    scale = min(box / size[0], box / size[1], 1.0)
    return (max(1, round(size[0] * scale)), max(1, round(size[1] * scale)))


def filled(size, box):
    scale = max(box / size[0], box / size[1])
    return (max(1, round(size[0] * scale)), max(1, round(size[1] * scale)))


def hint(size, target):
    """kestrova's JPEG size hint for `target` of a JPEG output at the library's own quality: twice it,
    only where the decoder can halve."""
    hinted = (math.ceil(2 * target[0]), math.ceil(2 * target[1]))
    return hinted if 2 * hinted[0] <= size[0] and 2 * hinted[1] <= size[1] else None


def hint_args(hinted):
    return ["-define", f"jpeg:size={hinted[0]}x{hinted[1]}"] if hinted else []


def batch_runs(batch, files, out, rounds):
    base = [batch, "--defaults", "-o", out, "--overwrite", "yes", "--quiet", *files]
    together = base + [arg for variant in VARIANTS for arg in ("--variant", variant)]
    apart = [base + ["--variant", variant] for variant in VARIANTS]
    one, three = [], []
    for round_ in range(rounds + 1):
        seconds_one = cpu_seconds([together])
        seconds_three = cpu_seconds(apart)
        if round_:
            one.append(seconds_one)
            three.append(seconds_three)
    return statistics.median(one), statistics.median(three), statistics.median(a / b for a, b in zip(one, three))


def decode_seconds(files, rounds):
    """CPU of the decodes three runs make, and of the one a shared run makes (medians)."""
    own, shared = [], []
    for _ in range(rounds):
        apart = together = 0.0
        for path in files:
            size = size_of(Path(path))
            targets = [fitted(size, 2048), fitted(size, 1024), filled(size, 256)]
            hints = [hint(size, target) for target in targets]
            for hinted in hints:
                apart += cpu_seconds([[CONVERT, "-limit", "thread", "1", *hint_args(hinted), path, "null:"]])
            largest = None if None in hints else max(hints)
            together += cpu_seconds([[CONVERT, "-limit", "thread", "1", *hint_args(largest), path, "null:"]])
        own.append(apart)
        shared.append(together)
    return statistics.median(own), statistics.median(shared)


def cascade(files, folder):
    """Per variant: PSNR from the one decode and from the next larger variant; CPU of both ways."""
    rows = {box: ([], [], []) for box in BOXES}
    cpu_direct = cpu_cascade = 0.0
    for n, path in enumerate(files):
        size = size_of(Path(path))
        targets = [fitted(size, box) for box in BOXES]
        decoded = folder / f"{n}-decoded.miff"
        cpu_seconds([[CONVERT, *hint_args(hint(size, targets[0])), path, "-depth", "16", str(decoded)]])
        larger = decoded
        for box, target in zip(BOXES, targets):
            geometry = f"{target[0]}x{target[1]}!"
            reference = folder / f"{n}-{box}-reference.miff"
            direct = folder / f"{n}-{box}-direct.miff"
            cascaded = folder / f"{n}-{box}-cascade.miff"
            cpu_seconds([[CONVERT, path, "-resize", geometry, "-depth", "16", str(reference)]])
            cpu_direct += cpu_seconds([[CONVERT, "-limit", "thread", "1", str(decoded), "-resize", geometry, "-depth",
                                        "16", str(direct)]])
            cpu_cascade += cpu_seconds([[CONVERT, "-limit", "thread", "1", str(larger), "-resize", geometry, "-depth",
                                         "16", str(cascaded)]])
            alone = folder / f"{n}-{box}-alone.miff"
            cpu_seconds([[CONVERT, *hint_args(hint(size, target)), path, "-resize", geometry, "-depth", "16", str(alone)]])
            rows[box][0].append((psnr(reference, direct), Path(path).name))
            rows[box][1].append((psnr(reference, cascaded), Path(path).name))
            rows[box][2].append((psnr(reference, alone), Path(path).name))
            larger = cascaded
    return rows, cpu_direct, cpu_cascade


def summary(values, name_lowest):
    lowest = min(values)
    text = f"{lowest[0]:.2f} / {statistics.median(v for v, _ in values):.2f}"
    return text + (f", {lowest[1]}" if name_lowest and lowest[0] != float("inf") else "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default="/tmp/kestrova-corpus")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default="build")
    parser.add_argument("--sample", type=int, default=8)
    args = parser.parse_args()
    files = sorted(str(p) for p in Path(args.corpus).glob("*.jpg"))
    batch = str(Path(args.build) / "cli/kestrova-batch")
    with tempfile.TemporaryDirectory() as out:
        one, three, ratio = batch_runs(batch, files, out, args.rounds)
    own, shared = decode_seconds(files, args.rounds)
    print("| files | CPU s one run, 3 variants | CPU s 3 runs, 1 variant each | ratio | decodes of 3 runs, CPU s | "
          "decode of one run, CPU s | lowest ratio the decode allows |")
    print("|---|---|---|---|---|---|---|")
    print(f"| {len(files)} | {one:.2f} | {three:.2f} | {ratio:.2f} | {own:.2f} | {shared:.2f} | "
          f"{(three - (own - shared)) / three:.2f} |")
    with tempfile.TemporaryDirectory() as folder:
        rows, cpu_direct, cpu_cascade = cascade(files[: args.sample], Path(folder))
    print()
    print("| variant | PSNR dB from the decode (min / median) | PSNR dB cascaded (min / median, lowest) | "
          "PSNR dB of its own run (min / median, lowest) |")
    print("|---|---|---|---|")
    for box in BOXES:
        print(f"| {box} | " + " | ".join(summary(rows[box][way], way > 0) for way in range(3)) + " |")
    print(f"\nResizes of {min(args.sample, len(files))} photos in one thread: {cpu_direct:.2f} CPU s from the decode, "
          f"{cpu_cascade:.2f} CPU s cascaded.")


if __name__ == "__main__":
    main()
