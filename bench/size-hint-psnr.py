#!/usr/bin/env python3
"""How much of the picture the JPEG size hint costs, photo by photo, and what each choice saves.

For each corpus photo fitted into 640 x 480 (the size vipsthumbnail gives it): the library's resize
with the decoder asked for twice the target ("-define jpeg:size="), for one and a half times it
(what kestrova asks for a JPEG output below quality 90), for the target itself, and vipsthumbnail's
own result, each as a 16-bit PNG compared (PSNR, dB) with the same resize from a full decode. Then the same choices written as JPEGs
at quality 75 without metadata, as the pinned-quality row of the benchmark does, with the CPU seconds
each choice takes over the corpus in one thread, and both hints by output format and quality.
Writes bench/SIZE-HINT.md.

Usage: bench/size-hint-psnr.py [--corpus DIR]
"""
import argparse
import math
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_tools import CONVERT, cpu_seconds, psnr, resized, size_of  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
FACTORS = (2, 1.5, 1)
KESTROVA_FACTOR = 1.5


def hint_args(source: Path, target, factor):
    """The size hint for `factor` times the target (rounded up, as kestrova does), given only when the
    decoder can halve the picture."""
    if not factor:
        return []
    width, height = size_of(source)
    hinted = (math.ceil(factor * target[0]), math.ceil(factor * target[1]))
    if 2 * hinted[0] <= width and 2 * hinted[1] <= height:
        return ["-define", f"jpeg:size={hinted[0]}x{hinted[1]}"]
    return []


# Ways to make the pinned-quality output: (label, hint factor, resize filter, JPEG DCT method). The
# library writes with the fast integer DCT unless told otherwise.
ENCODED = (
    ("hint 2x, fast DCT (the library's default)", 2, None, None),
    ("hint 2x, accurate DCT (before)", 2, None, "islow"),
    ("hint 1.5x, accurate DCT (kestrova below quality 90)", 1.5, None, "islow"),
    ("hint 1.33x, accurate DCT", 1.33, None, "islow"),
    ("hint 1x, accurate DCT", 1, None, "islow"),
    ("hint 2x, 2-lobe Lanczos, accurate DCT", 2, "Lanczos2", "islow"),
)


def one_thread_cpu_seconds(commands) -> float:
    """CPU seconds of `commands`, the library in one thread."""
    one_thread = dict(os.environ, MAGICK_THREAD_LIMIT="1")
    return cpu_seconds(commands, env=one_thread, stderr=subprocess.DEVNULL)


def encoded_rows(sources, targets, references, vips_values, work: Path):
    """Each way of ENCODED over the corpus: CPU seconds, bytes, and PSNR against vipsthumbnail's."""
    rows = []
    for factor in (2, KESTROVA_FACTOR):
        decode_only = one_thread_cpu_seconds([CONVERT, *hint_args(s, targets[s], factor), str(s), "null:"]
                                             for s in sources)
        rows.append(f"| decoding alone, hint {factor:g}x (no resize, nothing written) | {decode_only:.2f} | | | | |")
    for index, (label, factor, filter_name, dct) in enumerate(ENCODED):
        outputs, commands = [], []
        for source in sources:
            target = targets[source]
            outputs.append(work / f"{source.stem}-{index}.jpg")
            command = [CONVERT, *hint_args(source, target, factor), str(source)]
            command += ["-filter", filter_name] if filter_name else []
            command += ["-resize", f"{target[0]}x{target[1]}!", "-quality", "75", "+profile", "*", "+set", "comment"]
            command += ["-define", f"jpeg:dct-method={dct}"] if dct else []
            commands.append([*command, str(outputs[-1])])
        cpu = one_thread_cpu_seconds(commands)
        values = [psnr(references[s], o) for s, o in zip(sources, outputs)]
        deficits = [v - m for m, v in zip(values, vips_values) if m < v]
        rows.append(f"| {label} | {cpu:.2f} | {sum(o.stat().st_size for o in outputs)} | "
                    f"{statistics.median(values):.2f} | {len(deficits)} | {max(deficits, default=0):.3f} |")
    return rows


# Outputs where the choice between twice and one and a half times the target was measured:
# (format, quality). kestrova takes one and a half times only for the JPEG rows below quality 90.
BY_OUTPUT = (("jpg", 75), ("jpg", 85), ("jpg", 92), ("jpg", 100), ("webp", 75), ("webp", 85))


def by_output_rows(sources, targets, references, work: Path):
    """For each output of BY_OUTPUT: photos below vipsthumbnail's output of the same format and
    quality (count and most, dB) with each hint, and the most one and a half times loses against twice."""
    rows = []
    for extension, quality in BY_OUTPUT:
        values = {2: [], 1.5: [], "vips": []}
        for source in sources:
            target, name = targets[source], f"{source.stem}-{quality}"
            vips = work / f"{name}-vips.{extension}"
            subprocess.run(["vipsthumbnail", "-s", "640x480>", "-o", f"{vips}[Q={quality},strip]", str(source)],
                           check=True, capture_output=True)
            values["vips"].append(psnr(references[source], vips))
            for factor in (2, 1.5):
                output = work / f"{name}-{factor}.{extension}"
                subprocess.run([CONVERT, *hint_args(source, target, factor), str(source), "-resize",
                                f"{target[0]}x{target[1]}!", "-quality", str(quality), "+profile", "*",
                                "-define", "jpeg:dct-method=islow", str(output)], check=True)
                values[factor].append(psnr(references[source], output))

        def below(factor):
            deficits = [v - m for m, v in zip(values[factor], values["vips"]) if m < v]
            return f"{len(deficits)} | {max(deficits, default=0):.3f}"

        loss = max(a - b for a, b in zip(values[2], values[1.5]))
        rows.append(f"| {extension.upper()} {quality} | {below(2)} | {below(1.5)} | {loss:.3f} |")
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--output", default=str(ROOT / "bench/SIZE-HINT.md"))
    args = parser.parse_args()
    rows, columns = [], {f: [] for f in (*FACTORS, "vips")}
    sources = sorted(Path(args.corpus).glob("*.jpg"))
    targets, references, vips_encoded = {}, {}, []
    with tempfile.TemporaryDirectory(prefix="kestrova-hint-") as scratch:
        work = Path(scratch)
        for source in sources:
            vips = work / f"{source.stem}-vips.png"
            subprocess.run(["vipsthumbnail", "-s", "640x480>", "-o", str(vips), str(source)], check=True,
                           capture_output=True)
            target = targets[source] = size_of(vips)
            full = references[source] = resized(source, target, work / f"{source.stem}-full.png")
            vips_jpeg = work / f"{source.stem}-vips-q75.jpg"
            subprocess.run(["vipsthumbnail", "-s", "640x480>", "-o", f"{vips_jpeg}[Q=75,strip]", str(source)],
                           check=True, capture_output=True)
            vips_encoded.append(psnr(full, vips_jpeg))
            values = {f: psnr(full, resized(source, target, work / f"{source.stem}-{f}.png", hint_args(source, target, f)))
                      for f in FACTORS}
            values["vips"] = psnr(full, vips)
            for key, value in values.items():
                columns[key].append(value)
            rows.append(f"| {source.stem} | {target[0]}x{target[1]} | " +
                        " | ".join(f"{values[k]:.2f}" for k in (*FACTORS, "vips")) + " |")
        encoded = encoded_rows(sources, targets, references, vips_encoded, work)
        outputs = by_output_rows(sources, targets, references, work)
    def below(factor):
        return sum(1 for a, b in zip(columns[factor], columns["vips"]) if a < b)

    def worst(factor):
        return max((b - a for a, b in zip(columns[factor], columns["vips"]) if a < b), default=0)

    summary = "| median | | " + " | ".join(f"{statistics.median(columns[k]):.2f}" for k in (*FACTORS, "vips")) + " |"
    lines = [
        "# The JPEG size hint and the picture",
        "",
        "PSNR (dB) of each resize against the same resize from a full decode, 16-bit PNGs, before any output",
        "encoding (`bench/size-hint-psnr.py`). Columns: the decoder asked for twice the target, for one and a",
        "half times it (kestrova's for a JPEG below quality 90), for the target itself, and vipsthumbnail's result.",
        "",
        "| photo | target | hint 2x | hint 1.5x | hint 1x | vipsthumbnail |",
        "|---|---|---|---|---|---|",
        *rows,
        summary,
        "",
        f"Asking for the target itself costs {statistics.median(columns[2]) - statistics.median(columns[1]):.1f} dB "
        f"at the median and falls below vipsthumbnail's resize on "
        f"{sum(1 for a, b in zip(columns[1], columns['vips']) if a < b)} of {len(rows)} photos; twice the target "
        f"falls below it on {below(2)}, one and a half times on {below(KESTROVA_FACTOR)}, by at most "
        f"{worst(KESTROVA_FACTOR):.3f} dB.",
        "",
        "## Written at quality 75",
        "",
        "The same photos written as JPEGs at quality 75 without metadata (the benchmark's pinned-quality row), "
        "PSNR against the full decode's resize. CPU: user and system seconds of the library's convert over the "
        "whole corpus in one thread, one process a photo. vipsthumbnail's outputs: median "
        f"{statistics.median(vips_encoded):.2f} dB.",
        "",
        "| choice | CPU s | bytes | PSNR median dB | photos below vipsthumbnail | most below, dB |",
        "|---|---|---|---|---|---|",
        *encoded,
        "",
        "kestrova keeps the row so marked; the cheaper choices below it put photos below vipsthumbnail by far more.",
        "",
        "## By output format and quality",
        "",
        "Each output written from each hint (accurate DCT for JPEG, metadata removed) against vipsthumbnail's output "
        "of the same format and quality, PSNR against the full decode's resize.",
        "",
        "| output, quality | hint 2x: photos below vipsthumbnail | most below, dB | hint 1.5x: photos below "
        "| most below, dB | most 1.5x loses against 2x, dB |",
        "|---|---|---|---|---|---|",
        *outputs,
        "",
        "Written as a JPEG below quality 90 the encoder's own loss hides the smaller hint, and kestrova takes one "
        "and a half times there. From quality 90 it loses up to 2 dB against twice (and puts one more photo below "
        "vipsthumbnail at 100), as WebP it puts photos up to half a decibel below vipsthumbnail, and a lossless "
        "output keeps the whole loss of the table at the top: twice the target for all of them.",
        "",
    ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
