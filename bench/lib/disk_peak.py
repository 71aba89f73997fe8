#!/usr/bin/env python3
"""Imports BOOK into the library of DATA_HOME through one `quillspire-invoke import_book`
call while sampling the size of the library's files (library.db, its -wal and -shm) every
millisecond; prints "PEAK_BYTES FINAL_BYTES WAL_PEAK_BYTES SECONDS STATUS": the largest sum
seen, the library's size once the program has ended, the log's largest size, the whole
call's time and the book's parse status. The log never shrinks while the program runs and
the library only grows, so a sample every millisecond sees the peak.

Usage: disk_peak.py INVOKE DATA_HOME BOOK"""
import json
import os
import subprocess
import sys
import time

from harness import library_path, query


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    invoke, home, book = sys.argv[1:]
    library = library_path(home)
    started = time.monotonic()
    proc = subprocess.Popen([invoke, "import_book", json.dumps({"filePath": book})],
                            env=dict(os.environ, XDG_DATA_HOME=home),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = wal_peak = 0
    while proc.poll() is None:
        total = 0
        for suffix in ("", "-wal", "-shm"):
            try:
                size = os.stat(library + suffix).st_size
            except FileNotFoundError:
                size = 0
            total += size
            if suffix == "-wal":
                wal_peak = max(wal_peak, size)
        peak = max(peak, total)
        time.sleep(0.001)
    seconds = time.monotonic() - started
    status = query(home, "SELECT parse_status FROM books WHERE id = 1")
    print(peak, os.stat(library).st_size, wal_peak, f"{seconds:.3f}",
          status[0][0] if status else "none")


if __name__ == "__main__":
    main()
