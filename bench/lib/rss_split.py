#!/usr/bin/env python3
"""Runs CMD and writes "ANON_KIB FILE_KIB PEAK_KIB CPU_S WALL_S" to OUT when it ends: PEAK is the peak
resident memory the kernel kept for it (ru_maxrss, the figure /usr/bin/time's %M prints), ANON
and FILE the largest anonymous (heap, arenas, stacks: RssAnon) and file-backed (code and
mapped files: RssFile plus RssShmem) resident memory seen by sampling /proc/PID/status every
millisecond, CPU the processor seconds it used (user and system: a figure the machine's load
moves far less than the wall time), WALL the seconds from its start to its end (this script's
own start not counted, so a command timed through it is timed alone). Standard input and
output are the command's own; exits with its status.

Usage: rss_split.py OUT CMD [ARG...]"""
import os
import subprocess
import sys
import threading
import time


def rss_kib(pid):
    """(anonymous KiB, file-backed KiB) resident for PID now, or None once it is gone."""
    fields = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                name, _, value = line.partition(":")
                if name in ("RssAnon", "RssFile", "RssShmem"):
                    fields[name] = int(value.split()[0])
    except (OSError, ValueError):
        return None
    if "RssAnon" not in fields:
        return None
    return fields["RssAnon"], fields.get("RssFile", 0) + fields.get("RssShmem", 0)


class Sampler:
    """The largest anonymous and file-backed resident memory of PID, sampled until stop()."""

    def __init__(self, pid, interval=0.001):
        self.anon = 0
        self.file = 0
        self._pid = pid
        self._interval = interval
        self._stopped = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stopped.is_set():
            now = rss_kib(self._pid)
            if now is not None:
                self.anon = max(self.anon, now[0])
                self.file = max(self.file, now[1])
            self._stopped.wait(self._interval)

    def stop(self):
        self._stopped.set()
        self._thread.join()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, command = sys.argv[1], sys.argv[2:]
    started = time.monotonic()
    proc = subprocess.Popen(command)
    sampler = Sampler(proc.pid)
    # wait4 reaps the child and gives its own peak, so the one figure is the kernel's.
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - started
    sampler.stop()
    proc.returncode = os.waitstatus_to_exitcode(status)
    with open(out, "w") as f:
        f.write(f"{sampler.anon} {sampler.file} {usage.ru_maxrss} "
                f"{usage.ru_utime + usage.ru_stime:.3f} {wall:.4f}\n")
    sys.exit(proc.returncode if proc.returncode >= 0 else 128 - proc.returncode)


if __name__ == "__main__":
    main()
