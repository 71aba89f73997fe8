#!/usr/bin/env python3
"""Times SQL on DB with Python's sqlite3, RUNS times: once on a new connection ("cold", as a
connection per call is) and once more on the same connection ("warm"), every row fetched.
Prints "COLD_MS WARM_MS", the medians.

Usage: plain_query.py DB RUNS SQL"""
import sqlite3
import sys
import time

from harness import median


def timed(db, sql):
    start = time.perf_counter()
    db.execute(sql).fetchall()
    return (time.perf_counter() - start) * 1000


def cold_and_warm(path, sql):
    """Milliseconds of SQL on a new read-only connection, then once more on it."""
    start = time.perf_counter()
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        db.execute(sql).fetchall()
        cold = (time.perf_counter() - start) * 1000
        return cold, timed(db, sql)
    finally:
        db.close()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, runs, sql = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    cold, warm = zip(*(cold_and_warm(path, sql) for _ in range(runs)))
    print(f"{median(cold):.3f} {median(warm):.3f}")


if __name__ == "__main__":
    main()
