#!/usr/bin/env python3
"""The start of converting while a folder loads, and what camera metadata costs.

`metadata DIR`: from DIR/camera (bench/scenarios.py make DIR), DIR/cam-bare holds the same 300
photos with every metadata block removed (`exiv2 rm`, the compressed pixels untouched) and
DIR/cam-meta the same again with camera-like metadata added: about 40 EXIF tags (camera, lens,
exposure, dates, GPS, a 2,000-byte user comment), a 160 x 120 EXIF thumbnail, a 200-entry maker
note IFD under Make "Canon", XMP and IPTC. Needs exiv2 and exiftool (libimage-exiftool-perl).

`start DIR --build B [--build B2 ...] [--rounds N]`: seconds from kestrova-batch's exec to the
first staging folder made in its output folder (the first file's conversion starting, seen with
strace), for DIR/camera given as a folder and as --files-from, each build in turn, N rounds after a
warm-up; prints the median and every round.
"""
import argparse
import shutil
import statistics
import struct
import subprocess
import tempfile
from pathlib import Path

CONVERT = shutil.which("convert-im6.q16") or "convert"


def maker_note() -> str:
    entries = 200
    note = struct.pack(">H", entries)
    for i in range(entries):
        note += struct.pack(">HHII", 0x0100 + i, 3, 2, ((i * 7) & 0xFFFF) << 16 | ((i * 13) & 0xFFFF))
    note += struct.pack(">I", 0)
    return " ".join(str(byte) for byte in note)


def metadata(work: Path):
    bare, meta = work / "cam-bare", work / "cam-meta"
    for folder in (bare, meta):
        folder.mkdir(parents=True, exist_ok=True)
    note = maker_note()
    with tempfile.TemporaryDirectory() as scratch:
        thumb = Path(scratch) / "thumb.jpg"
        for photo in sorted((work / "camera").glob("*.jpg")):
            shutil.copyfile(photo, bare / photo.name)
            subprocess.run(["exiv2", "rm", str(bare / photo.name)], check=True, stderr=subprocess.DEVNULL)
            shutil.copyfile(bare / photo.name, meta / photo.name)
            subprocess.run([CONVERT, str(photo), "-thumbnail", "160x120", "-quality", "80", str(thumb)], check=True)
            subprocess.run(["exiftool", "-q", "-overwrite_original", "-Make=Canon", "-Model=Canon EOS R5",
                            "-DateTimeOriginal=2026:07:01 10:11:12", "-CreateDate=2026:07:01 10:11:12",
                            "-ModifyDate=2026:07:01 10:11:12", "-ExposureTime=1/250", "-FNumber=5.6", "-ISO=400",
                            "-FocalLength=35", "-LensModel=RF24-105mm F4 L IS USM", "-Copyright=(c) A. Photographer",
                            "-Artist=A. Photographer", "-GPSLatitude=47.1", "-GPSLatitudeRef=N", "-GPSLongitude=8.2",
                            "-GPSLongitudeRef=E", "-GPSAltitude=420", "-UserComment=" + "x" * 2000,
                            f"-ThumbnailImage<={thumb}", "-XMP:Subject=holiday", "-XMP:Rating=4",
                            "-IPTC:Keywords=holiday", "-IPTC:City=Bern", str(meta / photo.name)], check=True)
            subprocess.run(["exiv2", f"-Mset Exif.Photo.MakerNote Undefined {note}", str(meta / photo.name)],
                           check=True)


def first_start(batch: str, given, out: Path, trace: Path) -> float:
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    subprocess.run(["strace", "-f", "--seccomp-bpf", "-ttt", "-e", "trace=execve,mkdir", "-o", str(trace), batch,
                    "--defaults", "--overwrite", "yes", "--quiet", "--format", "jpg", "--fit", "640x480", "-o",
                    str(out), *given], stdout=subprocess.DEVNULL, check=True)
    lines = trace.read_text().splitlines()
    start = float(lines[0].split()[1])
    return min(float(line.split()[1]) for line in lines if "mkdir(" in line and str(out) in line) - start


def start(work: Path, builds, rounds: int):
    listing = work / "camera.list"
    listing.write_text("".join(f"{p}\n" for p in sorted((work / "camera").glob("*.jpg"))))
    inputs = {"folder": [str(work / "camera")], "--files-from": ["--files-from", str(listing)]}
    runs = [(build, name) for build in builds for name in inputs]
    seconds = {run: [] for run in runs}
    for round_ in range(rounds + 1):
        for build, name in runs[round_ % len(runs):] + runs[:round_ % len(runs)]:
            took = first_start(str(Path(build) / "cli/kestrova-batch"), inputs[name], work / "out" / "start",
                               work / "out" / "start.trace")
            if round_ > 0:
                seconds[(build, name)].append(took)
    for (build, name), values in seconds.items():
        print(f"{build} {name}: first conversion at {statistics.median(values):.3f} s median "
              f"({' '.join(f'{v:.3f}' for v in values)})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=("metadata", "start"))
    parser.add_argument("work")
    parser.add_argument("--build", action="append")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if args.action == "metadata":
        metadata(Path(args.work))
    else:
        start(Path(args.work), args.build or ["build"], args.rounds)


if __name__ == "__main__":
    main()
