#!/usr/bin/env python3
"""The kill test of bench/kill_import.sh. A clean import of BOOKS (all at once, in one harness
process) gives each book's reference (status, chapters, blocks, stored markup bytes) and the
time T it takes. Then, ROUNDS times, on a new library: the same imports are started, the
harness is killed (SIGKILL) at a moment drawn from [0, T] (seeded, so every run kills at the
same moments), the program starts again (one command), and the library is checked:
PRAGMA integrity_check, books left "pending"/"parsing", chapters stored for a book that is not
"completed"; then every file is imported again and compared with its reference.

Usage: kill_driver.py INVOKE WORK ROUNDS BOOK..."""
import os
import random
import shutil
import sys
import time

from harness import Harness, import_books, import_payload, library_path, one_call, query

FINGERPRINT = """SELECT b.parse_status, COUNT(DISTINCT c.id), COUNT(k.id),
                        (SELECT COALESCE(SUM(LENGTH(raw_html)), 0) FROM chapters WHERE book_id = b.id)
                 FROM books b LEFT JOIN chapters c ON c.book_id = b.id
                 LEFT JOIN blocks k ON k.chapter_id = c.id WHERE b.file_path = ?"""


def fingerprints(data_home, paths):
    return {p: tuple(query(data_home, FINGERPRINT, (p,))[0]) for p in paths}


def reference(invoke, data_home, paths):
    started = time.monotonic()
    outcomes = import_books(invoke, data_home, paths)
    seconds = time.monotonic() - started
    bad = {p: o for p, (_, o) in outcomes.items() if o != "completed"}
    if bad:
        sys.exit(f"kill_import: the clean import failed: {bad}")
    return seconds, fingerprints(data_home, paths)


def phases(harness, calls):
    """Each book's last known step when the process was killed."""
    shown = []
    last = {}
    for _, event in harness.events:
        payload = import_payload(event)
        status = payload.get("status") or ("failed" if event["event"] == "import-error" else None)
        if status:
            last[payload.get("book_id")] = status
    for path, call_id in calls.items():
        answer = harness.answers.get(call_id)
        book_id = answer[1].get("ok") if answer else None
        state = "accepting" if answer is None else last.get(book_id, "queued") if book_id else "refused"
        shown.append(f"{os.path.splitext(os.path.basename(path))[1][1:]}:{state}")
    return " ".join(shown)


def one_round(invoke, data_home, paths, moment, expected):
    harness = Harness(invoke, data_home)
    calls = {p: harness.send("import_book", {"filePath": p}) for p in paths}
    time.sleep(max(0.0, moment - (time.monotonic() - harness.started)))
    harness.kill()
    at_kill = phases(harness, calls)

    if not os.path.exists(library_path(data_home)):
        return at_kill, "no library", 0, 0, None
    one_call(invoke, data_home, "get_books")  # the next start
    integrity = query(data_home, "PRAGMA integrity_check")[0][0]
    stuck = query(data_home, "SELECT COUNT(*) FROM books WHERE parse_status IN ('pending', 'parsing')")[0][0]
    partial = query(
        data_home,
        "SELECT COUNT(DISTINCT b.id) FROM books b JOIN chapters c ON c.book_id = b.id "
        "WHERE b.parse_status IS NOT 'completed'",
    )[0][0]
    import_books(invoke, data_home, paths)
    again = fingerprints(data_home, paths)
    whole = sum(1 for p in paths if again[p] == expected[p])
    return at_kill, integrity, stuck, partial, whole


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    invoke, work, rounds, paths = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    seconds, expected = reference(invoke, os.path.join(work, "reference"), paths)
    print(f"clean import of {len(paths)} books at once: {seconds:.1f} s; kills drawn from [0, {seconds:.1f}] s")
    totals = {"integrity ok": 0, "stuck": 0, "partial": 0, "whole": 0, "checked": 0}
    moments = random.Random("kill-import")
    for r in range(1, rounds + 1):
        moment = moments.uniform(0.0, seconds)
        data_home = os.path.join(work, f"round{r}")
        at_kill, integrity, stuck, partial, whole = one_round(invoke, data_home, paths, moment, expected)
        shutil.rmtree(data_home, ignore_errors=True)
        print(f"  kill {r:2d} at {moment:5.2f} s  [{at_kill}]  integrity {integrity}; "
              f"left pending/parsing {stuck}; partly stored {partial}; "
              f"imported again whole {'-' if whole is None else whole}/{len(paths)}")
        if whole is None:
            continue
        totals["checked"] += 1
        totals["integrity ok"] += integrity == "ok"
        totals["stuck"] += stuck
        totals["partial"] += partial
        totals["whole"] += whole
    checked = totals["checked"]
    print(f"{rounds} kills ({checked} after the library existed): integrity_check ok {totals['integrity ok']}/{checked} "
          f"(goal {checked}: {'met' if totals['integrity ok'] == checked else 'NOT met'}); "
          f"books left pending/parsing after the next start {totals['stuck']} "
          f"(goal 0: {'met' if totals['stuck'] == 0 else 'NOT met'}); "
          f"books partly stored {totals['partial']}; files imported again whole "
          f"{totals['whole']}/{checked * len(paths)} "
          f"(goal every file: {'met' if totals['whole'] == checked * len(paths) else 'NOT met'})")


if __name__ == "__main__":
    main()
