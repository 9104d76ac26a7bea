#!/usr/bin/env python3
"""What camera raw's half-size decode costs in picture and saves in time, photo by photo.

There are no camera raw files in the corpus, so each photo is made into one: bench/raw's
`kestrova-bench-raw mosaic` puts the photo's sRGB values, undone to linear light, behind an RGGB
filter (one 16-bit sample a photosite, 14 bits above a black level of 512, an odd last row or
column left out) and writes an uncompressed DNG. Its `decode` runs the converter's DecodeRaw, full
or half size, and writes the picture as a 16-bit PNG. Both are fitted into 640 x 480 with the
library's default resize and compared (PSNR, dB), before any output encoding, the half-size one
against the full one; the full one is also compared with the photo itself, fitted the same way.
Times are the CPU seconds (user + sys) of a process that only decodes, start-up included.
Writes bench/RAW-HALF.md.

Usage: bench/raw-half-psnr.py [--corpus DIR] [--build DIR]
"""
import argparse
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_tools import CONVERT, cpu_seconds, psnr, resized, size_of  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
BOX = (640, 480)
DECODES = ("full", "half")


def fitted(size):
    """The size that fits into BOX with the aspect kept."""
    scale = min(BOX[0] / size[0], BOX[1] / size[1])
    return tuple(max(1, round(side * scale)) for side in size)


def mean_light(picture: Path) -> float:
    """The mean of the picture's values in linear light."""
    out = subprocess.run([CONVERT, str(picture), "-colorspace", "RGB", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True)
    return float(out.stdout)


def measured_photo(program: Path, photo: Path, work: Path):
    """The photo's row: sensor size, target, PSNRs and the CPU seconds of each decode."""
    dng = work / f"{photo.stem}.dng"
    subprocess.run([str(program), "mosaic", str(photo), str(dng)], check=True)
    cpu = {decode: cpu_seconds([[str(program), "decode", decode, str(dng)]]) for decode in DECODES}
    # The photo's odd last row or column is not on the sensor.
    sensor = tuple(side & ~1 for side in size_of(photo))
    target = fitted(sensor)
    fits = {}
    for decode in DECODES:
        picture = work / f"{photo.stem}-{decode}.png"
        subprocess.run([str(program), "decode", decode, str(dng), str(picture)], check=True)
        fits[decode] = resized(picture, target, work / f"{photo.stem}-{decode}-fit.png")
        picture.unlink()
    dng.unlink()
    original = work / f"{photo.stem}-photo.png"
    subprocess.run([CONVERT, str(photo), "-crop", f"{sensor[0]}x{sensor[1]}+0+0", "+repage", "-resize",
                    f"{target[0]}x{target[1]}!", "-depth", "16", str(original)], check=True)
    return {"photo": photo.stem, "sensor": sensor, "target": target, "half": psnr(fits["full"], fits["half"]),
            "photo-full": psnr(original, fits["full"]), "photo-half": psnr(original, fits["half"]),
            "gain": mean_light(fits["full"]) / mean_light(original),
            "half-gain": mean_light(fits["half"]) / mean_light(fits["full"]),
            "cpu": cpu}


def jpeg_comparison(median: float) -> str:
    """How the median compares with that of the JPEG decoder asked for twice the target (SIZE-HINT.md)."""
    hint = ROOT / "bench/SIZE-HINT.md"
    if not hint.exists():
        return ""
    lines = hint.read_text().splitlines()
    header = next(line.split("|") for line in lines if "| hint 2x |" in line)
    row = next(line.split("|") for line in lines if line.startswith("| median |"))
    jpeg = float(row[[cell.strip() for cell in header].index("hint 2x")])
    side = "below" if median < jpeg else "above"
    return (f" The JPEG decoder asked for twice the target gives {jpeg:.2f} dB at the median (SIZE-HINT.md): "
            f"the half-size decode's median lies {abs(jpeg - median):.1f} dB {side} it.")


def truth_comparison(rows):
    """Both decodes against the photo itself, over the photos the brightening left alone."""
    alone = [r for r in rows if abs(r["gain"] - 1) <= 0.02]
    if not alone:
        return []
    full = statistics.median(r["photo-full"] for r in alone)
    half = statistics.median(r["photo-half"] for r in alone)
    return [f"Against the photo itself, on the {len(alone)} photos whose light the brightening left within 2%: "
            f"the full decode {full:.2f} dB at the median, the half-size decode {half:.2f} dB "
            f"({full - half:.1f} dB further from the picture the sensor was made from).", ""]


def report(rows):
    half = [row["half"] for row in rows]
    cpu = {decode: sum(row["cpu"][decode] for row in rows) for decode in DECODES}
    table = [f"| {r['photo']} | {r['sensor'][0]}x{r['sensor'][1]} | {r['target'][0]}x{r['target'][1]} | "
             f"{r['half']:.2f} | {r['photo-full']:.2f} | {r['photo-half']:.2f} | {r['gain']:.2f} | {r['half-gain']:.3f} | {r['cpu']['full']:.2f} | {r['cpu']['half']:.2f} |"
             for r in rows]
    return [
        "# Camera raw's half-size decode and the picture",
        "",
        "Each corpus photo made into a camera raw file: its sRGB values undone to linear light, behind an",
        "RGGB filter (one 16-bit sample a photosite, 14 bits above a black level of 512, an odd last row or",
        "column left out), in an uncompressed DNG whose white balance and colour matrix leave the colours as",
        "they are. LibRaw decodes it as the converter does (`DecodeRaw`), full size and half size; both are",
        "fitted into 640 x 480 with the library's default resize, as 16-bit PNGs before any output encoding.",
        "`bench/raw-half-psnr.py`, with `kestrova-bench-raw` from bench/raw.",
        "",
        "PSNR (dB): the half-size decode's resize against the full decode's, and both against the photo's own",
        "resize (the picture the sensor was made from). Light: the ratio of the mean values in linear light",
        "of two of the resizes. LibRaw's automatic brightening, which the converter leaves on, scales a",
        "picture so that its brightest hundredth reaches white: it lifts photos with little near-white, and",
        "lowers PSNR against the photo where it does; it is worked out from each decode's own histogram, so",
        "the half-size decode can come out a little brighter or darker than the full one, which counts in",
        "its PSNR as it would in an output.",
        "CPU seconds (user + sys) of a process that only decodes, start-up included.",
        "",
        "| photo | sensor | target | half vs full | full vs photo | half vs photo | light, full / photo | light, half / full | CPU s full | CPU s half |",
        "|---|---|---|---|---|---|---|---|---|---|",
        *table,
        f"| median | | | {statistics.median(half):.2f} | "
        f"{statistics.median(r['photo-full'] for r in rows):.2f} | "
        f"{statistics.median(r['photo-half'] for r in rows):.2f} | | | | |",
        f"| minimum | | | {min(half):.2f} | {min(r['photo-full'] for r in rows):.2f} | "
        f"{min(r['photo-half'] for r in rows):.2f} | | | | |",
        f"| total | | | | | | | | {cpu['full']:.1f} | {cpu['half']:.1f} |",
        "",
        f"Over {len(rows)} photos the half-size decode takes {cpu['half']:.1f} CPU seconds against "
        f"{cpu['full']:.1f} ({cpu['full'] / cpu['half']:.1f} times less), at {statistics.median(half):.2f} dB "
        f"at the median and {min(half):.2f} dB at the worst.{jpeg_comparison(statistics.median(half))}",
        "",
        *truth_comparison(rows),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--output", default=str(ROOT / "bench/RAW-HALF.md"))
    args = parser.parse_args()
    program = Path(args.build) / "bench/raw/kestrova-bench-raw"
    with tempfile.TemporaryDirectory(prefix="kestrova-raw-half-") as scratch:
        rows = [measured_photo(program, photo, Path(scratch)) for photo in sorted(Path(args.corpus).glob("*.jpg"))]
    lines = report(rows)
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
