#!/usr/bin/env python3
"""Times kestrova-batch against the usual command-line converters on the same photos, side by side.

Every tool converts the whole corpus to JPEGs fitted into 640 x 480 (aspect kept, never enlarged),
the default record's resize. Rounds are interleaved (each round runs every tool once, in a rotating
order) so that a drifting machine speed hits all tools alike; medians and ratios are reported.
kestrova runs in both decoding modes: in worker processes (the default) and in its own process
(KESTROVA_DECODE=in-process). A second table does the same for many small files (400 x 300 JPEGs
fitted into 200 x 150), where per-file costs show. Writes bench/RESULTS.md.

Usage: bench/run-bench.py [--rounds N] [--corpus DIR] [--build DIR] [--small-files N]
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

sys.path.insert(0, str(Path(__file__).resolve().parent))
from measure import measured  # noqa: E402
from picture_tools import CONVERT, IDENTIFY, psnr, size_of  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
BOX = "640x480"


SCENARIOS_HEADING = "## Scenarios against vipsthumbnail on all CPUs"


def kept_scenarios(results: Path) -> str:
    """The part of `results` that bench/scenarios.py's runs filled in, kept when the rest is written anew."""
    text = results.read_text() if results.exists() else ""
    at = text.find(SCENARIOS_HEADING)
    return "\n" + text[at:] if at >= 0 else ""


def default_record(output_folder: str, box=(640, 480)) -> bytes:
    """The default settings record with an output folder: JPEG, a 640 x 480 box, no questions."""
    rec = bytearray(5036)
    struct.pack_into("<I", rec, 0, 0x73618372)
    for offset in (272, 284, 304, 2648, 2668, 2672, 5024):
        struct.pack_into("<i", rec, offset, 1)
    struct.pack_into("<i", rec, 280, 0)            # askBeforeOverwrite off: outputs are replaced
    struct.pack_into("<i", rec, 292, -1)           # outputFormat row 0
    rec[296:299] = b"jpg"
    folder = output_folder.encode()
    rec[308:308 + len(folder)] = folder
    struct.pack_into("<ii", rec, 2656, *box)
    struct.pack_into("<f", rec, 2676, 0.5)
    struct.pack_into("<i", rec, 5032, box[0])
    return bytes(rec)


IN_PROCESS = ["env", "KESTROVA_DECODE=in-process"]


def kestrova_tools(build: Path, files, settings: Path):
    """kestrova-batch in both decoding modes, by name."""
    batch = [str(build / "cli/kestrova-batch"), "--settings", str(settings), "--overwrite", "yes", "--quiet", *files]
    return {"kestrova-batch": batch, "kestrova-batch in-process": IN_PROCESS + batch}


# The pinned-quality pair: both tools at JPEG quality 75 with the metadata removed.
PINNED = {"kestrova-batch --quality 75 --strip": "vipsthumbnail [Q=75,strip]"}


def tools(build: Path, files, out: Path, settings: Path):
    def outdir(name):
        return str(out / name)
    per_file = " ; ".join(
        f"{CONVERT} '{f}' -resize '{BOX}>' '{outdir('convert')}/{Path(f).stem}.jpg'" for f in files)
    table = {
        **kestrova_tools(build, files, settings),
        "convert per file": ["sh", "-c", per_file],
        "mogrify": [shutil.which("mogrify-im6.q16") or "mogrify", "-path", outdir("mogrify"), "-format", "jpg",
                    "-resize", f"{BOX}>", *files],
        # gm puts the whole input path under -output-directory, so it is given names relative to the corpus.
        "gm mogrify": ["sh", "-c", f"cd '{Path(files[0]).parent}' && exec gm mogrify -output-directory "
                       f"'{outdir('gm')}' -format jpg -resize '{BOX}>' " + " ".join(f"'{Path(f).name}'" for f in files)],
        "vipsthumbnail": ["vipsthumbnail", "-s", f"{BOX}>", "-o", outdir("vips") + "/%s.jpg", *files],
        "kestrova-batch --quality 75 --strip": [str(build / "cli/kestrova-batch"), "--settings", str(settings),
                                                "-o", outdir("kestrova-q75"), "--quality", "75", "--strip",
                                                "--overwrite", "yes", "--quiet", *files],
        "vipsthumbnail [Q=75,strip]": ["vipsthumbnail", "-s", f"{BOX}>", "-o",
                                       outdir("vips-q75") + "/%s.jpg[Q=75,strip]", *files],
    }
    gui = build / "bench/gui/kestrova-gui-convert"
    if gui.exists():
        table["GUI conversion path"] = [str(gui), str(settings), *files]
    return table


OUT_DIRS = {"kestrova-batch": "kestrova", "kestrova-batch in-process": "kestrova", "GUI conversion path": "kestrova",
            "convert per file": "convert", "mogrify": "mogrify", "gm mogrify": "gm", "vipsthumbnail": "vips",
            "kestrova-batch --quality 75 --strip": "kestrova-q75", "vipsthumbnail [Q=75,strip]": "vips-q75"}


def mode(name: str) -> str:
    if name.endswith(" in-process"):
        return "in-process"
    return "workers" if name.startswith(("kestrova", "GUI")) else "-"


def interleaved(table, out: Path, rounds: int, env):
    """Wall seconds and peak memory of each tool over `rounds` rounds after a warm-up, and what it wrote."""
    walls = {name: [] for name in table}
    peaks = {name: [] for name in table}
    cpus = {name: [] for name in table}
    written = {}
    names = list(table)
    for rnd in range(rounds + 1):  # round 0 warms the caches and is not counted
        order = names[rnd % len(names):] + names[:rnd % len(names)]
        for name in order:
            target = out / OUT_DIRS[name]
            shutil.rmtree(target, ignore_errors=True)
            target.mkdir()
            wall, cpu, _ = measured(table[name], env, sample_memory=False)
            written[name] = (len(list(target.iterdir())), folder_bytes(target))
            if rnd:
                walls[name].append(wall)
                cpus[name].append(cpu)
        print(f"round {rnd} done", file=sys.stderr)
    for name in names:  # memory in runs of its own: sampling it would slow the timed ones
        target = out / OUT_DIRS[name]
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir()
        peaks[name].append(measured(table[name], env)[2])
    return walls, peaks, cpus, written


def paired(walls, name, other):
    """The median of the round-by-round ratios: it holds even when the machine's speed drifts."""
    return statistics.median(a / b for a, b in zip(walls[name], walls[other]))


def small_files_rows(build: Path, out: Path, count: int, rounds: int, env):
    """kestrova-batch in both modes and vipsthumbnail over `count` 400 x 300 JPEGs fitted into 200 x 150."""
    corpus = out / "small"
    corpus.mkdir()
    distinct = 16
    for i in range(distinct):
        subprocess.run([CONVERT, "-seed", str(i), "-size", "400x300", "plasma:", "-quality", "85",
                        str(corpus / f"s{i:04d}.jpg")], check=True)
    for i in range(distinct, count):
        shutil.copyfile(corpus / f"s{i % distinct:04d}.jpg", corpus / f"s{i:04d}.jpg")
    files = sorted(str(p) for p in corpus.glob("*.jpg"))
    settings = out / "small.opf"
    settings.write_bytes(default_record(str(out / "kestrova"), (200, 150)))
    table = kestrova_tools(build, files, settings)
    table["vipsthumbnail"] = ["vipsthumbnail", "-s", "200x150>", "-o", str(out / "vips") + "/%s.jpg", *files]
    walls, _, _, written = interleaved(table, out, rounds, env)
    vips = statistics.median(walls["vipsthumbnail"])
    rows = [f"| {name} | {mode(name)} | {statistics.median(w):.2f} | {min(w):.2f}-{max(w):.2f} | "
            f"{statistics.median(w) / count * 1000:.2f} | {statistics.median(w) / vips:.2f} "
            f"({paired(walls, name, 'vipsthumbnail'):.2f}) | {written[name][0]} files |" for name, w in walls.items()]
    return rows, paired(walls, "kestrova-batch", "kestrova-batch in-process")


def psnr_against_full_decode(files, out: Path, folder: str):
    """Each output's PSNR (dB) against its source decoded in full and resized to the output's size."""
    values = []
    for f in files:
        output = out / folder / (Path(f).stem + ".jpg")
        width, height = size_of(output)
        reference = out / f"reference-{Path(f).stem}-{width}x{height}.png"
        if not reference.exists():
            subprocess.run([CONVERT, f, "-auto-orient", "-resize", f"{width}x{height}!", "-depth", "16",
                            str(reference)], check=True)
        values.append(psnr(reference, output))
    return values


def pinned_quality_lines(files, out: Path, written):
    """Bytes and PSNR of the pinned-quality pair, photo by photo."""
    lines = []
    for ours, theirs in PINNED.items():
        mine = psnr_against_full_decode(files, out, OUT_DIRS[ours])
        other = psnr_against_full_decode(files, out, OUT_DIRS[theirs])
        ratio = written[ours][1] / written[theirs][1]
        deficits = [b - a for a, b in zip(mine, other) if a < b]
        lines += [
            f"Pinned quality: `{ours}` next to `{theirs}` (rows above), PSNR of each output against its source "
            "decoded in full (no size hint) and resized to the same size:",
            "",
            "| tool | bytes | PSNR median dB | PSNR min dB |",
            "|---|---|---|---|",
            f"| {ours} | {written[ours][1]} | {statistics.median(mine):.2f} | {min(mine):.2f} |",
            f"| {theirs} | {written[theirs][1]} | {statistics.median(other):.2f} | {min(other):.2f} |",
            "",
            f"- output bytes within 10% of vipsthumbnail's: {ratio:.3f}x ({'holds' if abs(ratio - 1) <= 0.10 else 'missed'})",
            f"- PSNR not below vipsthumbnail's on the corpus: median {statistics.median(mine):.2f} against "
            f"{statistics.median(other):.2f} dB "
            f"({'holds' if statistics.median(mine) >= statistics.median(other) else 'missed'}); photo by photo "
            f"below it on {len(deficits)} of {len(files)}, by at most {max(deficits, default=0):.2f} dB",
            "",
        ]
    return lines


def folder_bytes(folder: Path) -> int:
    return sum(f.stat().st_size for f in folder.iterdir() if f.is_file())


def loader_rows(build: Path, corpus: Path, files, rounds: int, env):
    """The loading worker over the corpus folder against identify -ping over the same files."""
    loader = build / "bench/loader/kestrova-bench-loader"
    if not loader.exists():
        return []
    cmds = {"loader (kestrova-bench-loader)": [str(loader), str(corpus)],
            "identify -ping": [IDENTIFY, "-ping", *files]}
    walls = {name: [] for name in cmds}
    for rnd in range(rounds + 1):
        for name, cmd in cmds.items():
            wall, _, _ = measured(cmd, env, sample_memory=False)
            if rnd:
                walls[name].append(wall)
    ident = statistics.median(walls["identify -ping"])
    return [f"| {name} | {statistics.median(w):.3f} | {min(w):.3f}-{max(w):.3f} | "
            f"{statistics.median(w) / ident:.2f} |" for name, w in walls.items()]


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
    parser.add_argument("--small-files", type=int, default=2000)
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

    names = list(table)
    load_before = os.getloadavg()[0]
    walls, peaks, cpus, written = interleaved(table, out, args.rounds, env)
    pinned = pinned_quality_lines(files, out, written)
    small, small_workers = small_files_rows(build, out, args.small_files, args.rounds, env)
    load_after = os.getloadavg()[0]

    vips = statistics.median(walls["vipsthumbnail"])
    mogrify = statistics.median(walls["mogrify"])
    kestrova = statistics.median(walls["kestrova-batch"])
    workers = paired(walls, "kestrova-batch", "kestrova-batch in-process")
    def paired_here(name, other):
        return paired(walls, name, other)
    rows = []
    for name in names:
        med = statistics.median(walls[name])
        rows.append(f"| {name} | {mode(name)} | {med:.2f} | {min(walls[name]):.2f}-{max(walls[name]):.2f} | {med / vips:.2f} "
                    f"({paired_here(name, 'vipsthumbnail'):.2f}) | {med / mogrify:.2f} ({paired_here(name, 'mogrify'):.2f}) | "
                    f"{statistics.median(cpus[name]):.2f} | {max(peaks[name]):.0f} | {written[name][0]} files, {written[name][1] / 1e6:.1f} MB |")
    total_mp = 0.0
    for f in files:
        w, h = size_of(f)
        total_mp += w * h / 1e6
    loader = loader_rows(build, corpus, files, args.rounds, env)
    vips_peak = max(peaks["vipsthumbnail"])
    kestrova_peak = max(peaks["kestrova-batch"])
    cpu_ratio = statistics.median(cpus["kestrova-batch"]) / statistics.median(cpus["vipsthumbnail"])
    gui_line = []
    if "GUI conversion path" in walls:
        gui = paired_here("GUI conversion path", "kestrova-batch")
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
            version([CONVERT, "-version"]),
            version(["gm", "-version"]),
            version(["vipsthumbnail", "--vips-version"]),
        ]),
        "",
        "| tool | decoding | median s | min-max s | vs vipsthumbnail | vs mogrify | CPU s | peak MB | written |",
        "|---|---|---|---|---|---|---|---|---|",
        *rows,
        "",
        "CPU s: user and system seconds (median), the decoding workers included. Peak memory: the largest sum of "
        "the resident memory of the process and every process below it (kestrova's decoding workers), sampled "
        "every 20 ms in one more run of each tool after the timed rounds.",
        "",
        "The GUI conversion path is `bench/gui/kestrova-gui-convert`: `CDlgConvert` shown on the offscreen platform "
        "with the same record, its worker's observer calls carried by the dialog's `UiThreadCaller` to the UI thread, which "
        "updates the labels, bar and totals; the program ends when the dialog shows Done.",
        "",
        "Goals:",
        f"- kestrova-batch at most 0.8x vipsthumbnail: {kestrova / vips:.2f}x ({paired_here('kestrova-batch', 'vipsthumbnail'):.2f}x round by round)",
        f"- kestrova-batch at most 0.35x mogrify: {kestrova / mogrify:.2f}x ({paired_here('kestrova-batch', 'mogrify'):.2f}x round by round)",
        f"- worker processes within 5% of decoding in-process: {workers:.2f}x round by round "
        f"({'holds' if workers <= 1.05 else 'missed'})",
        f"- peak memory at most vipsthumbnail's + 200 MB: {kestrova_peak:.0f} MB against {vips_peak:.0f} + 200 MB",
        f"- CPU seconds: kestrova-batch {cpu_ratio:.2f}x vipsthumbnail's",
        *gui_line,
        "",
        *pinned,
    ]
    lines += [
        f"Small files, in the same run: {args.small_files} JPEGs of 400 x 300 (16 distinct pictures, copied round "
        "robin) fitted into 200 x 150, by kestrova-batch in both decoding modes and vipsthumbnail; "
        f"{args.rounds} interleaved rounds after one warm-up.",
        "",
        "| tool | decoding | median s | min-max s | ms a file | vs vipsthumbnail | written |",
        "|---|---|---|---|---|---|---|",
        *small,
        "",
        f"- worker processes within 10% of decoding in-process on small files: {small_workers:.2f}x round by round "
        f"({'holds' if small_workers <= 1.10 else 'missed'})",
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
    Path(args.output).write_text("\n".join(lines) + kept_scenarios(Path(args.output)))
    print("\n".join(lines))
    shutil.rmtree(out, ignore_errors=True)


main()
