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
        # gm puts the whole input path under -output-directory, so it is given names relative to the corpus.
        "gm mogrify": ["sh", "-c", f"cd '{Path(files[0]).parent}' && exec gm mogrify -output-directory "
                       f"'{outdir('gm')}' -format jpg -resize '{BOX}>' " + " ".join(f"'{Path(f).name}'" for f in files)],
        "vipsthumbnail": ["vipsthumbnail", "-s", f"{BOX}>", "-o", outdir("vips") + "/%s.jpg", *files],
    }
    gui = build / "bench/gui/kestrova-gui-convert"
    if gui.exists():
        table["GUI conversion path"] = [str(gui), str(settings), *files]
    return table


OUT_DIRS = {"kestrova-batch": "kestrova", "GUI conversion path": "kestrova", "convert per file": "convert",
            "mogrify": "mogrify", "gm mogrify": "gm", "vipsthumbnail": "vips"}


def folder_bytes(folder: Path) -> int:
    return sum(f.stat().st_size for f in folder.iterdir() if f.is_file())


def loader_rows(build: Path, corpus: Path, files, rounds: int, env):
    """The loading worker over the corpus folder against identify -ping over the same files."""
    loader = build / "bench/loader/kestrova-bench-loader"
    if not loader.exists():
        return []
    identify = shutil.which("identify-im6.q16") or "identify"
    cmds = {"loader (kestrova-bench-loader)": [str(loader), str(corpus)],
            "identify -ping": [identify, "-ping", *files]}
    walls = {name: [] for name in cmds}
    for rnd in range(rounds + 1):
        for name, cmd in cmds.items():
            wall, _ = run_once(cmd, env)
            if rnd:
                walls[name].append(wall)
    ident = statistics.median(walls["identify -ping"])
    return [f"| {name} | {statistics.median(w):.3f} | {min(w):.3f}-{max(w):.3f} | "
            f"{statistics.median(w) / ident:.2f} |" for name, w in walls.items()]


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
    parser.add_argument("--output", default=str(ROOT / "bench/RESULTS.md"))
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
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(out / "config"),
               XDG_RUNTIME_DIR=str(out / "runtime"))
    (out / "runtime").mkdir(mode=0o700)

    walls = {name: [] for name in table}
    peaks = {name: [] for name in table}
    written = {}
    names = list(table)
    load_before = os.getloadavg()[0]
    for rnd in range(args.rounds + 1):  # round 0 warms the caches and is not counted
        order = names[rnd % len(names):] + names[:rnd % len(names)]
        for name in order:
            target = out / OUT_DIRS[name]
            shutil.rmtree(target, ignore_errors=True)
            target.mkdir()
            wall, peak = run_once(table[name], env)
            written[name] = (len(list(target.iterdir())), folder_bytes(target))
            if rnd:
                walls[name].append(wall)
                peaks[name].append(peak)
        print(f"round {rnd} done", file=sys.stderr)
    load_after = os.getloadavg()[0]

    vips = statistics.median(walls["vipsthumbnail"])
    mogrify = statistics.median(walls["mogrify"])
    kestrova = statistics.median(walls["kestrova-batch"])
    # Round by round ratios hold even when the machine's speed drifts between rounds.
    def paired(name, other):
        return statistics.median(a / b for a, b in zip(walls[name], walls[other]))
    rows = []
    for name in names:
        med = statistics.median(walls[name])
        rows.append(f"| {name} | {med:.2f} | {min(walls[name]):.2f}-{max(walls[name]):.2f} | {med / vips:.2f} "
                    f"({paired(name, 'vipsthumbnail'):.2f}) | {med / mogrify:.2f} ({paired(name, 'mogrify'):.2f}) | "
                    f"{max(peaks[name]) / 1024:.0f} | {written[name][0]} files, {written[name][1] / 1e6:.1f} MB |")
    total_mp = 0.0
    identify = shutil.which("identify-im6.q16") or "identify"
    for f in files:
        w, h = subprocess.run([identify, "-ping", "-format", "%w %h", f], capture_output=True, text=True).stdout.split()
        total_mp += int(w) * int(h) / 1e6
    loader = loader_rows(build, corpus, files, args.rounds, env)
    vips_peak = max(peaks["vipsthumbnail"]) / 1024
    kestrova_peak = max(peaks["kestrova-batch"]) / 1024
    gui_line = []
    if "GUI conversion path" in walls:
        gui = paired("GUI conversion path", "kestrova-batch")
        gui_line = [f"- GUI conversion path within 10% of kestrova-batch: {gui:.2f}x round by round "
                    f"({'holds' if gui <= 1.10 else 'missed'})"]
    cpu = subprocess.run(["sh", "-c", "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"], capture_output=True,
                         text=True).stdout.strip()
    lines = [
        "# Benchmark results",
        "",
        f"Corpus: {len(files)} JPEG photos, {total_mp:.0f} MP in all, from `bench/make-corpus.sh`. Every tool writes "
        f"JPEGs fitted into {BOX} (aspect kept, never enlarged); kestrova with the default record (JPEG output, "
        "output folder set, 640 x 480 box). "
        f"{args.rounds} interleaved rounds after one warm-up (each round runs every tool once, in a rotating order); "
        "wall seconds and peak resident memory of the whole process (GNU time). Ratios: of the medians, and in "
        "brackets the median of the round-by-round ratios.",
        "",
        f"Machine: {cpu}, {os.cpu_count()} cores, {platform.platform()}; load average {load_before:.2f} before, "
        f"{load_after:.2f} after (the machine is shared).",
        "",
        "Versions: " + "; ".join([
            "kestrova " + version(["git", "-C", str(ROOT), "describe", "--always", "--dirty"]),
            version([shutil.which("convert-im6.q16") or "convert", "-version"]),
            version(["gm", "-version"]),
            version(["vipsthumbnail", "--vips-version"]),
        ]),
        "",
        "| tool | median s | min-max s | vs vipsthumbnail | vs mogrify | peak MB | written |",
        "|---|---|---|---|---|---|---|",
        *rows,
        "",
        "The GUI conversion path is `bench/gui/kestrova-gui-convert`: `CDlgConvert` shown on the offscreen platform "
        "with the same record, its worker's observer calls carried by the dialog's `UiThreadCaller` to the UI thread, which "
        "updates the labels, bar and totals; the program ends when the dialog shows Done.",
        "",
        "Goals:",
        f"- kestrova-batch at most 0.8x vipsthumbnail: {kestrova / vips:.2f}x ({paired('kestrova-batch', 'vipsthumbnail'):.2f}x round by round)",
        f"- kestrova-batch at most 0.35x mogrify: {kestrova / mogrify:.2f}x ({paired('kestrova-batch', 'mogrify'):.2f}x round by round)",
        f"- peak memory at most vipsthumbnail's + 200 MB: {kestrova_peak:.0f} MB against {vips_peak:.0f} + 200 MB",
        *gui_line,
        "",
    ]
    if loader:
        lines += [
            f"Loader over the same corpus ({len(files)} files; whole processes, {args.rounds} rounds after a warm-up):",
            "",
            "| reader | median s | min-max s | vs identify -ping |",
            "|---|---|---|---|",
            *loader,
            "",
            "For 10,000 small files see bench/README.md (the loader takes about half the time of `identify -ping`).",
            "",
        ]
    Path(args.output).write_text("\n".join(lines))
    print("\n".join(lines))
    shutil.rmtree(out, ignore_errors=True)


main()
