#!/usr/bin/env python3
"""Times RUNS imports of FILE, each into a new library under WORK, and prints one line per run
("answer S parsed S total S peak MIB anon MIB file MIB cpu S OUTCOME": seconds from the call
to its answer, to the end of the parse and to the end of the import; the peak resident memory,
the sampled peaks of its anonymous and file-backed parts; the harness's processor seconds), for
the import benchmarks.

Usage: import_timing.py INVOKE WORK RUNS FILE"""
import os
import shutil
import sys

from harness import timed_import


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    invoke, work, runs, path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    for run in range(runs):
        data_home = os.path.join(work, f"import{run}")
        t = timed_import(invoke, data_home, path)
        shutil.rmtree(data_home, ignore_errors=True)
        print(f"answer {t['answer']:.4f} parsed {t['parsed']:.4f} total {t['total']:.4f} "
              f"peak {t['peak']:.1f} anon {t['anon']:.1f} file {t['file']:.1f} cpu {t['cpu']:.3f} "
              f"{t['outcome'][:100]}", flush=True)


if __name__ == "__main__":
    main()
