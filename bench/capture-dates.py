#!/usr/bin/env python3
"""What names after the photo's capture date cost at 2,000 files: kestrova-batch converting 2,000
small JPEGs (each with its own EXIF DateTimeOriginal) and 2,000 PNGs (no EXIF, so the file time
stands in after a metadata read of each) with and without a capture date token in the rename
pattern, given as PATHs (the load's header reads bring a JPEG's date) and with --files-from (no
header is known before the plan, which reads them all, dated, and the conversion reuses them), and
the dry run of the list. Writes bench/CAPTURE-DATES.md.

usage: bench/capture-dates.py [--build DIR] [--rounds N] [--output FILE]
"""
import argparse
import os
import platform
import resource
import shutil
import statistics
import struct
import subprocess
import tempfile
import time

FILES = 2000
PLAIN = "*_x"
DATED = "$CY$CM$CD-$CH$CN$CS_*"


def exif_block(date: str) -> bytes:
    """An APP1 segment: a little-endian TIFF whose first directory points to an EXIF directory
    holding DateTimeOriginal."""
    value = date.encode() + b"\0"
    ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
    exif_ifd = struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(value), 44) + struct.pack("<I", 0)
    tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + exif_ifd + value
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def make_sources(root: str):
    jpegs, pngs = os.path.join(root, "jpg"), os.path.join(root, "png")
    os.makedirs(jpegs)
    os.makedirs(pngs)
    base_jpg, base_png = os.path.join(root, "base.jpg"), os.path.join(root, "base.png")
    subprocess.run(["convert", "-size", "400x300", "gradient:red-blue", base_jpg], check=True)
    subprocess.run(["convert", "-size", "400x300", "gradient:green-yellow", base_png], check=True)
    picture = open(base_jpg, "rb").read()
    for i in range(FILES):
        date = "2023:%02d:%02d %02d:%02d:%02d" % (1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60)
        with open(os.path.join(jpegs, "IMG_%04d.jpg" % i), "wb") as out:
            out.write(picture[:2] + exif_block(date) + picture[2:])
        shutil.copyfile(base_png, os.path.join(pngs, "IMG_%04d.png" % i))
    lists = {}
    for kind, folder in (("jpg", jpegs), ("png", pngs)):
        lists[kind] = os.path.join(root, kind + ".list")
        with open(lists[kind], "w") as out:
            for name in sorted(os.listdir(folder)):
                out.write(os.path.join(folder, name) + "\n")
    return {"jpg": jpegs, "png": pngs}, lists


def run(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise SystemExit("%s: exit %d\n%s" % (" ".join(cmd), done.returncode, done.stderr.decode()))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--output", default=os.path.join(os.path.dirname(__file__), "CAPTURE-DATES.md"))
    args = parser.parse_args()
    batch = os.path.abspath(os.path.join(args.build, "cli", "kestrova-batch"))
    root = tempfile.mkdtemp(prefix="kestrova-capture-")
    try:
        folders, lists = make_sources(root)
        out = os.path.join(root, "out")
        base = [batch, "--defaults", "-o", out, "--fit", "200x150", "--overwrite", "yes", "--quiet"]
        scenarios = []
        for kind in ("jpg", "png"):
            for given in ("PATHs", "--files-from"):
                for dry in (False, True):
                    if dry and given == "PATHs":
                        continue
                    scenarios.append((kind, given, dry))
        results = {}
        for round_number in range(args.rounds + 1):
            for kind, given, dry in scenarios:
                for pattern in (PLAIN, DATED):
                    shutil.rmtree(out, ignore_errors=True)
                    cmd = base + ["--rename", pattern] + (["--dry-run"] if dry else [])
                    cmd += [folders[kind]] if given == "PATHs" else ["--files-from", lists[kind]]
                    measured = run(cmd)
                    if round_number > 0:  # the first round warms the caches
                        results.setdefault((kind, given, dry, pattern), []).append(measured)
        rows = []
        for kind, given, dry in scenarios:
            plain = results[(kind, given, dry, PLAIN)]
            dated = results[(kind, given, dry, DATED)]
            cpu_plain = statistics.median(c for c, _ in plain)
            cpu_dated = statistics.median(c for c, _ in dated)
            wall_plain = statistics.median(w for _, w in plain)
            wall_dated = statistics.median(w for _, w in dated)
            what = "2,000 %s, %s%s" % ("JPEGs with EXIF dates" if kind == "jpg" else "PNGs without EXIF", given,
                                       ", dry run" if dry else "")
            rows.append("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |" % (
                what, cpu_plain, cpu_dated, cpu_dated / cpu_plain, wall_plain, wall_dated, wall_dated / wall_plain))
        commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
        with open(args.output, "w") as report:
            report.write("# Names after the capture date at 2,000 files (`bench/capture-dates.py`)\n\n")
            report.write("kestrova-batch into 200 x 150 JPEGs, `--rename \"%s\"` against `--rename \"%s\"`, "
                         "everything else alike; %d rounds after a warm-up, medians of the CPU seconds (user and "
                         "system, the decoding workers included) and wall seconds of the whole command.\n\n"
                         % (DATED.replace("$", "\\$"), PLAIN, args.rounds))
            report.write("Machine: %s, %d CPUs, %s; load average %.2f after (the machine is shared). kestrova %s.\n\n"
                         % (platform.processor() or platform.machine(), os.cpu_count(), platform.platform(),
                            os.getloadavg()[0], commit))
            report.write("| run | CPU s plain | CPU s dated | CPU ratio | wall s plain | wall s dated | wall ratio |\n")
            report.write("|---|---|---|---|---|---|---|\n")
            report.write("\n".join(rows) + "\n")
        print(open(args.output).read())
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
