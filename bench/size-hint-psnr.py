#!/usr/bin/env python3
"""How much of the picture the JPEG size hint costs, photo by photo, before any output encoding.

For each corpus photo fitted into 640 x 480 (the size vipsthumbnail gives it): the library's resize
with the decoder asked for twice the target ("-define jpeg:size=", what kestrova does today), with
the decoder asked for the target itself, and vipsthumbnail's own result, each as a 16-bit PNG
compared (PSNR, dB) with the same resize from a full decode. Writes bench/SIZE-HINT.md.

Usage: bench/size-hint-psnr.py [--corpus DIR]
"""
import argparse
import re
import shutil
import statistics
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONVERT = shutil.which("convert-im6.q16") or "convert"
COMPARE = shutil.which("compare-im6.q16") or "compare"
IDENTIFY = shutil.which("identify-im6.q16") or "identify"
FACTORS = (2, 1)


def size_of(path: Path):
    out = subprocess.run([IDENTIFY, "-ping", "-format", "%w %h", str(path)], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


def resized(source: Path, target, out: Path, factor=None):
    """The library's resize to `target`, the decoder asked for `factor` times it when it can halve the picture."""
    width, height = size_of(source)
    hint = []
    if factor and 2 * factor * target[0] <= width and 2 * factor * target[1] <= height:
        hint = ["-define", f"jpeg:size={factor * target[0]}x{factor * target[1]}"]
    subprocess.run([CONVERT, *hint, str(source), "-resize", f"{target[0]}x{target[1]}!", "-depth", "16", str(out)],
                   check=True)
    return out


def psnr(reference: Path, other: Path) -> float:
    result = subprocess.run([COMPARE, "-quiet", "-metric", "PSNR", str(reference), str(other), "null:"],
                            capture_output=True, text=True)
    return float(re.match(r"\s*([0-9.]+)", result.stderr).group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--output", default=str(ROOT / "bench/SIZE-HINT.md"))
    args = parser.parse_args()
    rows, columns = [], {f: [] for f in (*FACTORS, "vips")}
    with tempfile.TemporaryDirectory(prefix="kestrova-hint-") as scratch:
        work = Path(scratch)
        for source in sorted(Path(args.corpus).glob("*.jpg")):
            vips = work / f"{source.stem}-vips.png"
            subprocess.run(["vipsthumbnail", "-s", "640x480>", "-o", str(vips), str(source)], check=True,
                           capture_output=True)
            target = size_of(vips)
            full = resized(source, target, work / f"{source.stem}-full.png")
            values = {f: psnr(full, resized(source, target, work / f"{source.stem}-{f}.png", f)) for f in FACTORS}
            values["vips"] = psnr(full, vips)
            for key, value in values.items():
                columns[key].append(value)
            rows.append(f"| {source.stem} | {target[0]}x{target[1]} | " +
                        " | ".join(f"{values[k]:.2f}" for k in (*FACTORS, "vips")) + " |")
    summary = "| median | | " + " | ".join(f"{statistics.median(columns[k]):.2f}" for k in (*FACTORS, "vips")) + " |"
    lines = [
        "# The JPEG size hint and the picture",
        "",
        "PSNR (dB) of each resize against the same resize from a full decode, 16-bit PNGs, before any output",
        "encoding (`bench/size-hint-psnr.py`). Columns: the decoder asked for twice the target, for the target",
        "itself, and vipsthumbnail's result.",
        "",
        "| photo | target | hint 2x | hint 1x | vipsthumbnail |",
        "|---|---|---|---|---|",
        *rows,
        summary,
        "",
        f"Asking for the target itself costs {statistics.median(columns[2]) - statistics.median(columns[1]):.1f} dB "
        f"at the median and falls below vipsthumbnail's resize on "
        f"{sum(1 for a, b in zip(columns[1], columns['vips']) if a < b)} of {len(rows)} photos; twice the target "
        f"falls below it on {sum(1 for a, b in zip(columns[2], columns['vips']) if a < b)}.",
        "",
    ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
