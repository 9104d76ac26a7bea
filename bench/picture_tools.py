"""The imaging library's command-line tools as the picture-quality bench scripts use them: a
picture's size, the library's resize to a 16-bit picture, PSNR, and the CPU seconds of commands."""
import re
import resource
import shutil
import subprocess
from pathlib import Path

CONVERT = shutil.which("convert-im6.q16") or "convert"
COMPARE = shutil.which("compare-im6.q16") or "compare"
IDENTIFY = shutil.which("identify-im6.q16") or "identify"


def size_of(path: Path):
    """Width and height, from the header alone."""
    out = subprocess.run([IDENTIFY, "-ping", "-format", "%w %h", str(path)], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


def resized(source: Path, target, out: Path, settings=()):
    """The library's default resize of `source` to exactly `target`, as a 16-bit picture; `settings`
    go before the source (a size hint)."""
    subprocess.run([CONVERT, *settings, str(source), "-resize", f"{target[0]}x{target[1]}!", "-depth", "16", str(out)],
                   check=True)
    return out


def psnr(reference: Path, other: Path) -> float:
    """PSNR in dB of `other` against `reference`."""
    result = subprocess.run([COMPARE, "-quiet", "-metric", "PSNR", str(reference), str(other), "null:"],
                            capture_output=True, text=True)
    # The value leads ("inf" for equal pictures); the library may run a warning on right after it.
    return float(re.match(r"\s*([0-9.]+|inf)", result.stderr).group(1))


def cpu_seconds(commands, **run_options) -> float:
    """User and system seconds of running `commands` one after another (every earlier child has been
    waited for, so only theirs count)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for command in commands:
        subprocess.run(command, check=True, **run_options)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
