#!/usr/bin/env python3
"""The scenarios of bench/RESULTS.md's second part, each run by kestrova-batch, by
`parallel -j N vipsthumbnail` on all the CPUs the run uses, and by vipsthumbnail as one process.

`make DIR` builds the inputs under DIR from the corpus (bench/make-corpus.sh):
- camera/: 300 photos as a folder (the corpus's 31 copied round robin);
- small/: 2,000 JPEGs of 400 x 300 (16 distinct pictures copied round robin), given as PATHs;
- heic/: ten 12 MP HEIC files (corpus photos at 4000 x 3000);
- png/: eight PNG screenshots of 2560 x 1440 (corpus photos, flattened to few colours);
- the corpus itself, once written as JPEG and once as WebP.
`commands DIR` prints, one scenario a block, the three commands as shell lines, each writing into
a folder of its own under DIR/out. Time each as a whole process (GNU time, hyperfine, ...).

Usage: bench/scenarios.py make|commands DIR [--corpus DIR] [--build DIR] [--jobs N]
"""
import argparse
import os
import shlex
import shutil
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONVERT = shutil.which("convert-im6.q16") or "convert"


def make(work: Path, corpus: Path):
    photos = sorted(corpus.glob("*.jpg"))
    sets = {name: work / name for name in ("camera", "small", "heic", "png")}
    for folder in sets.values():
        folder.mkdir(parents=True, exist_ok=True)
    for i in range(300):
        shutil.copyfile(photos[i % len(photos)], sets["camera"] / f"photo{i:03}.jpg")
    distinct = []
    for i, photo in enumerate(photos[:16]):
        distinct.append(sets["small"] / f"small{i:04}.jpg")
        subprocess.run([CONVERT, str(photo), "-resize", "400x300!", "-quality", "85", str(distinct[-1])], check=True)
    for i in range(16, 2000):
        shutil.copyfile(distinct[i % 16], sets["small"] / f"small{i:04}.jpg")
    for i, photo in enumerate(photos[:10]):
        subprocess.run([CONVERT, str(photo), "-resize", "4000x3000!", "-quality", "80",
                        str(sets["heic"] / f"phone{i}.heic")], check=True)
    for i, photo in enumerate(photos[10:18]):
        subprocess.run([CONVERT, str(photo), "-resize", "2560x1440!", "-posterize", "6",
                        str(sets["png"] / f"screen{i}.png")], check=True)


def commands(work: Path, corpus: Path, build: Path, jobs: int):
    batch = [str(build / "cli/kestrova-batch"), "--defaults", "--overwrite", "yes", "--quiet"]
    scenarios = [
        # name, inputs given to kestrova, the files, box, output format
        ("corpus", [str(p) for p in sorted(corpus.glob("*.jpg"))], "640x480", "jpg"),
        ("camera JPEGs as a folder", [str(work / "camera")], "640x480", "jpg"),
        ("small files as PATHs", [str(p) for p in sorted((work / "small").glob("*.jpg"))], "200x150", "jpg"),
        ("12 MP HEIC", [str(p) for p in sorted((work / "heic").glob("*.heic"))], "640x480", "jpg"),
        ("PNG screenshots", [str(p) for p in sorted((work / "png").glob("*.png"))], "640x480", "png"),
        ("WebP output", [str(p) for p in sorted(corpus.glob("*.jpg"))], "640x480", "webp"),
    ]
    for index, (name, given, box, fmt) in enumerate(scenarios):
        out = work / "out" / str(index)
        files = given if not Path(given[0]).is_dir() else [str(p) for p in sorted(Path(given[0]).iterdir())]
        listing = work / "out" / f"{index}.list"
        listing.parent.mkdir(parents=True, exist_ok=True)
        listing.write_text("".join(f + "\n" for f in files))
        vips_out = f"{out}/vips/%s.{fmt}"
        vips = ["vipsthumbnail", "-s", f"{box}>", "-o", vips_out]
        print(f"# {name}")
        print(shlex.join([*batch, "--format", fmt, "--fit", box, "-o", f"{out}/kestrova", *given]))
        print(f"parallel -j {jobs} -a {shlex.quote(str(listing))} -q {shlex.join(vips)} {{}}")
        print(shlex.join([*vips, *files]))
        for tool in ("kestrova", "vips"):
            (out / tool).mkdir(parents=True, exist_ok=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=("make", "commands"))
    parser.add_argument("work")
    parser.add_argument("--corpus", default=str(ROOT / "bench/corpus"))
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = parser.parse_args()
    if args.action == "make":
        make(Path(args.work), Path(args.corpus))
    else:
        commands(Path(args.work), Path(args.corpus), Path(args.build), args.jobs)


if __name__ == "__main__":
    main()
