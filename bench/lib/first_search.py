#!/usr/bin/env python3
"""The first search after start against the warm one, through `quillspire-invoke --batch`:
RUNS rounds, each starting a new harness process of every INVOKE in turn (so that the builds
alternate and every first search is the first of its process): get_tags, the search, then the
same search WARM (5) times more. Prints, tab-separated, per INVOKE: the INVOKE, the median
first search (ms), the median of the warm medians (ms).

Usage: first_search.py DATA_HOME RUNS QUERY INVOKE [INVOKE...]"""
import sys

from harness import Harness, median

WARM = 5


def one_run(invoke, data_home, query):
    harness = Harness(invoke, data_home)
    harness.call("get_tags")
    search = {"request": {"query": query}}
    times = []
    for _ in range(1 + WARM):
        call_id = harness.send("search_notes", search)
        answer = harness.answer(call_id)
        if answer is None or "error" in answer:
            sys.exit(f"first_search: search_notes answered {answer}")
        times.append(harness.latency(call_id) * 1000)
    harness.finish()
    return times[0], median(times[1:])


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    data_home, runs, query, invokes = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    figures = {invoke: ([], []) for invoke in invokes}
    for _ in range(runs):
        for invoke in invokes:
            first, warm = one_run(invoke, data_home, query)
            figures[invoke][0].append(first)
            figures[invoke][1].append(warm)
    for invoke in invokes:
        first, warm = figures[invoke]
        print(f"{invoke}\t{median(first):.3f}\t{median(warm):.3f}")


if __name__ == "__main__":
    main()
