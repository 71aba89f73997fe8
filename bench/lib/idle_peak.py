#!/usr/bin/env python3
"""The peak memory of a harness that only answers a call, for scale beside an import's: RUNS
`quillspire-invoke --batch` processes started as import_timing.py starts them (under
rss_split.py, one library each under WORK, a get_tags call answered) that then end. Prints the
medians "ANON_KIB FILE_KIB PEAK_KIB", the same figures an import's peak is read in.

Usage: idle_peak.py INVOKE WORK RUNS"""
import os
import shutil
import statistics
import sys

from harness import Harness


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    invoke, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    samples = []
    for run in range(runs):
        data_home = os.path.join(work, f"idle{run}")
        os.makedirs(data_home, exist_ok=True)
        harness = Harness(invoke, data_home, peak_file=os.path.join(data_home, "peak"))
        harness.call("get_tags")
        harness.finish()
        anon, file = harness.peak_split_mib()
        samples.append((anon * 1024, file * 1024, harness.peak_mib() * 1024))
        shutil.rmtree(data_home, ignore_errors=True)
    print(" ".join(f"{statistics.median(s[i] for s in samples):.0f}" for i in range(3)))


if __name__ == "__main__":
    main()
