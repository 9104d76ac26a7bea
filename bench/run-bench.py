#!/usr/bin/env python3
"""Times kestrova-batch against the usual command-line converters on the same photos, side by side.

Every tool converts the whole corpus to JPEGs fitted into 640 x 480 (aspect kept, never enlarged),
the default record's resize. Rounds are interleaved (each round runs every tool once, in a rotating
order) so that a drifting machine speed hits all tools alike; medians and ratios are reported.
Writes bench/RESULTS.md.

Usage: bench/run-bench.py [--rounds N] [--corpus DIR] [--build DIR]
"""
import argparse
import os
import platform
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BOX = "640x480"


def default_record(output_folder: str) -> bytes:
    """The default settings record with an output folder: JPEG, 640 x 480 box, no questions."""
    rec = bytearray(5036)
    struct.pack_into("<I", rec, 0, 0x73618372)
    for offset in (272, 284, 304, 2648, 2668, 2672, 5024):
        struct.pack_into("<i", rec, offset, 1)
    struct.pack_into("<i", rec, 280, 0)            # askBeforeOverwrite off: outputs are replaced
    struct.pack_into("<i", rec, 292, -1)           # outputFormat row 0
    rec[296:299] = b"jpg"
    folder = output_folder.encode()
    rec[308:308 + len(folder)] = folder
    struct.pack_into("<ii", rec, 2656, 640, 480)
    struct.pack_into("<f", rec, 2676, 0.5)
    struct.pack_into("<i", rec, 5032, 640)
    return bytes(rec)


def tools(build: Path, files, out: Path, settings: Path):
    def outdir(name):
        return str(out / name)
    convert = shutil.which("convert-im6.q16") or "/usr/bin/convert-im6.q16"
    per_file = " ; ".join(
        f"{convert} '{f}' -resize '{BOX}>' '{outdir('convert')}/{Path(f).stem}.jpg'" for f in files)
    table = {
        "kestrova-batch": [str(build / "cli/kestrova-batch"), "--settings", str(settings), "--overwrite", "yes",
                           "--quiet", *files],
        "convert per file": ["sh", "-c", per_file],
        "mogrify": [shutil.which("mogrify-im6.q16") or "mogrify", "-path", outdir("mogrify"), "-format", "jpg",
                    "-resize", f"{BOX}>", *files],
        "gm mogrify": ["gm", "mogrify", "-output-directory", outdir("gm"), "-format", "jpg", "-resize", f"{BOX}>",
                       *files],
        "vipsthumbnail": ["vipsthumbnail", "-s", f"{BOX}>", "-o", outdir("vips") + "/%s.jpg", *files],
    }
    gui = build / "bench/kestrova-gui-convert"
    if gui.exists():
        table["GUI conversion path"] = [str(gui), str(settings), *files]
    return table


def run_once(cmd, env):
    """Wall seconds and peak resident memory (KiB) of one whole run, from GNU time."""
    with tempfile.NamedTemporaryFile("r") as report:
        result = subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", report.name, *cmd],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        if result.returncode != 0:
            sys.exit(f"{cmd[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')[-500:]}")
        wall, peak = report.read().split()[-2:]
        return float(wall), int(peak)


def version(cmd):
    try:
        text = subprocess.run(cmd, capture_output=True, text=True).stdout.strip().splitlines()
        return text[0] if text else "?"
    except OSError:
        return "not installed"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--build", default=str(ROOT / "build"))
    args = parser.parse_args()

    corpus = Path(args.corpus)
    if not corpus.is_dir() or not any(corpus.glob("*.jpg")):
        subprocess.run([str(ROOT / "bench/make-corpus.sh"), str(corpus)], check=True)
    files = sorted(str(p) for p in corpus.glob("*.jpg"))
    build = Path(args.build)
    out = Path(tempfile.mkdtemp(prefix="kestrova-bench-"))
    settings = out / "bench.opf"
    settings.write_bytes(default_record(str(out / "kestrova")))
    table = tools(build, files, out, settings)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(out / "config"))

    walls = {name: [] for name in table}
    peaks = {name: [] for name in table}
    names = list(table)
    for rnd in range(args.rounds + 1):  # round 0 warms the caches and is not counted
        order = names[rnd % len(names):] + names[:rnd % len(names)]
        for name in order:
            for sub in ("kestrova", "convert", "mogrify", "gm", "vips"):
                (out / sub).mkdir(exist_ok=True)
            wall, peak = run_once(table[name], env)
            if rnd:
                walls[name].append(wall)
                peaks[name].append(peak)
        print(f"round {rnd} done", file=sys.stderr)

    vips = statistics.median(walls["vipsthumbnail"])
    mogrify = statistics.median(walls["mogrify"])
    rows = []
    for name in names:
        med = statistics.median(walls[name])
        rows.append(f"| {name} | {med:.2f} | {min(walls[name]):.2f}-{max(walls[name]):.2f} | {med / vips:.2f} | "
                    f"{med / mogrify:.2f} | {max(peaks[name]) / 1024:.0f} |")
    total_mp = 0.0
    identify = shutil.which("identify-im6.q16") or "identify"
    for f in files:
        w, h = subprocess.run([identify, "-ping", "-format", "%w %h", f], capture_output=True, text=True).stdout.split()
        total_mp += int(w) * int(h) / 1e6
    lines = [
        "# Benchmark results",
        "",
        f"Corpus: {len(files)} JPEG photos, {total_mp:.0f} MP in all, from `bench/make-corpus.sh`. Every tool writes "
        f"JPEGs fitted into {BOX} (aspect kept, never enlarged). {args.rounds} interleaved rounds after one warm-up; "
        "wall seconds and peak resident memory of the whole process tree (GNU time).",
        "",
        f"Machine: {platform.machine()}, {os.cpu_count()} cores, {platform.platform()}",
        "",
        "Versions: " + "; ".join([
            version([str(build / "cli/kestrova-batch"), "--version"]),
            version([shutil.which("convert-im6.q16") or "convert", "-version"]),
            version(["gm", "-version"]),
            version(["vipsthumbnail", "--vips-version"]),
        ]),
        "",
        "| tool | median s | min-max s | vs vipsthumbnail | vs mogrify | peak MB |",
        "|---|---|---|---|---|---|",
        *rows,
        "",
    ]
    (ROOT / "bench/RESULTS.md").write_text("\n".join(lines))
    print("\n".join(lines))
    shutil.rmtree(out, ignore_errors=True)


main()
