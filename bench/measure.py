"""Whole-process measurements shared by the bench scripts: wall and CPU seconds from GNU time, and
peak resident memory summed over a process and every process below it (the decoding workers)."""
import os
import subprocess
import tempfile
import threading
import time


def tree_rss_kib(root: int) -> int:
    """Resident memory of `root` and every process below it, in KiB."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def measured(cmd, env, sample_memory=True):
    """Wall seconds, CPU seconds and the peak summed resident memory (MB; None unless sampled) of one
    run. Sampling reads /proc every 20 ms, which takes a share of the machine's cores: runs that are
    timed against each other should leave it out and sample memory in a run of their own."""
    with tempfile.NamedTemporaryFile("r") as report:
        process = subprocess.Popen(["/usr/bin/time", "-f", "%e %U %S", "-o", report.name, *cmd],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        peak = 0
        done = threading.Event()

        def sample():
            nonlocal peak
            while not done.is_set():
                peak = max(peak, tree_rss_kib(process.pid))
                time.sleep(0.02)

        sampler = threading.Thread(target=sample)
        if sample_memory:
            sampler.start()
        code = process.wait()
        done.set()
        if sample_memory:
            sampler.join()
        if code != 0:
            raise SystemExit(f"{cmd[0]} failed ({code})")
        wall, user, system = (float(v) for v in report.read().split()[-3:])
        return wall, user + system, peak / 1024 if sample_memory else None
