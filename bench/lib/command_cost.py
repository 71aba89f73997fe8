#!/usr/bin/env python3
"""Per-command cost inside one harness session: each call is sent when the previous one has
been answered, and timed from sending its line to the arrival of its answer (opening the
library, the statements, JSON encoding and writing included; the pipe adds about 0.1 ms).
One warm-up call, then RUNS rounds of every case; prints, tab-separated, per case:
NAME, median ms, answer bytes, items in the answer (its list's length, else 1), and with
PLAIN_DB the medians of the case's plain query ("-" without one) on a new connection
("cold") and once more on that connection ("warm").

CASES is a file of JSON lines {"name": ..., "cmd": ..., "args": {...}, "sql": ...}; "sql" is
optional: the same answer asked of PLAIN_DB by Python's sqlite3, right after each harness
call of the case, so that the two alternate.

Usage: command_cost.py INVOKE DATA_HOME RUNS CASES [PLAIN_DB]"""
import json
import sys

from harness import Harness, median
from plain_query import cold_and_warm


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    invoke, data_home, runs, cases_file = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    plain_db = sys.argv[5] if len(sys.argv) == 6 else None
    with open(cases_file) as f:
        cases = [json.loads(line) for line in f if line.strip()]
    harness = Harness(invoke, data_home)
    harness.call("get_tags")
    costs = [[] for _ in cases]
    plain = [([], []) for _ in cases]
    shapes = [None] * len(cases)
    for _ in range(runs):
        for k, case in enumerate(cases):
            call_id = harness.send(case["cmd"], case["args"])
            answer = harness.answer(call_id)
            if answer is None or "error" in answer:
                sys.exit(f"command_cost: {case['name']} answered {answer}")
            costs[k].append(harness.latency(call_id) * 1000)
            value = answer["ok"]
            shapes[k] = (len(json.dumps(answer, ensure_ascii=False).encode()),
                         len(value) if isinstance(value, list) else 1)
            if plain_db and case.get("sql"):
                cold, warm = cold_and_warm(plain_db, case["sql"])
                plain[k][0].append(cold)
                plain[k][1].append(warm)
    harness.finish()
    for k, case in enumerate(cases):
        line = f"{case['name']}\t{median(costs[k]):.3f}\t{shapes[k][0]}\t{shapes[k][1]}"
        if plain_db:
            cold, warm = plain[k]
            line += f"\t{median(cold):.3f}\t{median(warm):.3f}" if cold else "\t-\t-"
        print(line)


if __name__ == "__main__":
    main()
