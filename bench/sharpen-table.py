#!/usr/bin/env python3
"""The unsharp masks the sharpen strengths use after a reduction, chosen from a table.

Each candidate mask (sigma in output pixels, amount, the threshold kestrova uses) is measured twice:
- on the corpus, each photo fitted into 640 x 480 as kestrova reduces it (the decoder asked for
  twice the target, the library's own resize filter), as the gain in high-frequency energy over the
  plain reduction: the RMS difference between a picture and its Gaussian blur (sigma 1 px), of the
  sharpened reduction over that of the plain one, median over the photos;
- on a sharp-edge fixture (a step from 25% to 75% grey, reduced 4:1 off the pixel grid into an 8-bit
  output), as the overshoot: how far the brightest and darkest pixels near the edge pass the two levels, in percent
  of the step, the larger side.
Each strength takes the candidate with the largest gain whose overshoot passes the plain reduction's
own (the resize filter rings too) by at most the strength's bound. Writes
bench/SHARPEN.md.

Usage: bench/sharpen-table.py [--corpus DIR] [--output FILE]
"""
import argparse
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_tools import COMPARE, CONVERT, size_of  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
THRESHOLD = 0.008
SIGMAS = (0.5, 0.75, 1.0, 1.5)
AMOUNTS = (0.3, 0.4, 0.5, 0.8, 1.2, 1.6, 2.0)
# Strength: the overshoot it may add at most (percent of the step), beyond the plain reduction's.
BOUNDS = (("light", 5.0), ("medium", 12.0), ("strong", 25.0))
BOX = (640, 480)


def unsharp(sigma, amount):
    return f"0x{sigma:g}+{amount:g}+{THRESHOLD:g}"


def fitted(size):
    scale = min(BOX[0] / size[0], BOX[1] / size[1], 1.0)
    return max(1, round(size[0] * scale)), max(1, round(size[1] * scale))


def reduce_photo(source: Path, out: Path):
    """The plain reduction as kestrova makes it, a 16-bit PNG."""
    target = fitted(size_of(source))
    hint = ["-define", f"jpeg:size={2 * target[0]}x{2 * target[1]}"]
    subprocess.run([CONVERT, *hint, str(source), "-resize", f"{target[0]}x{target[1]}!", "-depth", "16", str(out)],
                   check=True)
    return out


def sharpened(plain: Path, mask, out: Path):
    subprocess.run([CONVERT, str(plain), *(["-unsharp", mask] if mask else []), "-depth", "16", str(out)], check=True)
    return out


def high_frequency(picture: Path) -> float:
    """RMS difference between the picture and its blur (sigma 1 px), 0 to 1."""
    blurred = picture.with_name(picture.stem + "-blurred.png")
    subprocess.run([CONVERT, str(picture), "-blur", "0x1", "-depth", "16", str(blurred)], check=True)
    result = subprocess.run([COMPARE, "-quiet", "-metric", "RMSE", str(picture), str(blurred), "null:"],
                            capture_output=True, text=True)
    # "12.34 (0.000188)": the normalised value is in brackets.
    return float(result.stderr.split("(")[1].split(")")[0])


def edge_fixture(work: Path) -> Path:
    """A 25% to 75% grey step at column 1001 of 2000, 8-bit true colour as photos are stored (the
    library resizes a palette picture with a softer filter)."""
    step = work / "edge.png"
    subprocess.run([CONVERT, "-size", "1001x400", "xc:gray25", "-size", "999x400", "xc:gray75", "+append",
                    "-define", "png:color-type=2", str(step)], check=True)
    return step


def overshoot(edge: Path, mask, work: Path) -> float:
    """The edge reduced 4:1 and sharpened in one command into an 8-bit output, as kestrova writes it:
    the percent of the step by which the row passes its two levels (its two ends), the larger side."""
    out = work / "edge-reduced.png"
    subprocess.run([CONVERT, str(edge), "-resize", "500x100!", *(["-unsharp", mask] if mask else []), "-depth", "8",
                    str(out)], check=True)
    text = subprocess.run([CONVERT, str(out), "-crop", "500x1+0+50", "txt:"], capture_output=True, text=True,
                          check=True).stdout
    values = [int(line.split("(")[1].split(",")[0]) for line in text.splitlines()[1:]]
    low, high = values[0], values[-1]
    return 100 * max(max(values) - high, low - min(values), 0) / (high - low)


def choose(rows, plain_overshoot):
    chosen = {}
    for name, bound in BOUNDS:
        within = [r for r in rows if r["overshoot"] - plain_overshoot <= bound]
        chosen[name] = max(within, key=lambda r: r["gain"])
    return chosen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--output", default=str(ROOT / "bench/SHARPEN.md"))
    args = parser.parse_args()
    sources = sorted(Path(args.corpus).glob("*.jpg"))
    masks = [(s, a) for s in SIGMAS for a in AMOUNTS]
    with tempfile.TemporaryDirectory(prefix="kestrova-sharpen-") as scratch:
        work = Path(scratch)
        plains = [reduce_photo(s, work / f"{s.stem}.png") for s in sources]
        plain_energy = [high_frequency(p) for p in plains]
        edge = edge_fixture(work)
        plain_overshoot = overshoot(edge, None, work)
        rows = []
        for sigma, amount in masks:
            mask = unsharp(sigma, amount)
            gains = [high_frequency(sharpened(p, mask, work / "s.png")) / e for p, e in zip(plains, plain_energy)]
            rows.append({"mask": mask, "gain": statistics.median(gains), "least": min(gains),
                         "overshoot": overshoot(edge, mask, work)})
    chosen = choose(rows, plain_overshoot)
    names = {r["mask"]: n for n, r in chosen.items()}
    lines = [
        "# Sharpening after a reduction",
        "",
        f"`bench/sharpen-table.py` over the corpus ({len(sources)} photos, each fitted into 640 x 480 as kestrova",
        "reduces it). Gain: the sharpened reduction's high-frequency energy (RMS difference from its own",
        "Gaussian blur, sigma 1 px) over the plain reduction's, median and least over the photos. Overshoot:",
        "a 25% to 75% grey step reduced 4:1 and written 8-bit, how far the row passes the two levels, in",
        f"percent of the step (the plain reduction's own ringing: {plain_overshoot:.1f}%). Masks are",
        "`-unsharp 0xSIGMA+AMOUNT+THRESHOLD`, sigma in output pixels.",
        "",
        "| mask | gain (median) | gain (least) | overshoot % | chosen |",
        "|---|---|---|---|---|",
        *(f"| {r['mask']} | {r['gain']:.3f} | {r['least']:.3f} | {r['overshoot']:.1f} | {names.get(r['mask'], '')} |"
          for r in rows),
        "",
        "Each strength takes the largest median gain among the masks whose overshoot is at most the plain",
        "reduction's plus its bound: " + ", ".join(f"{n} {b:g}%" for n, b in BOUNDS) + ". Chosen:",
        "",
        *(f"- {n}: `{r['mask']}` (gain {r['gain']:.3f}, overshoot {r['overshoot']:.1f}%)" for n, r in chosen.items()),
        "",
    ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
