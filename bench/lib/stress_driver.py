#!/usr/bin/env python3
"""The stress run of bench/stress_import.sh: PROCESSES harness processes on one new library
share the BOOKS between them and start every import at once; meanwhile each process runs a
loop that, every INTERVAL seconds, issues get_books, get_notes, search_notes, create_note and
save_reading_progress one after another (each waits for the previous answer, as the window's
thread does). When every import has ended, it prints the figures.

Usage: stress_driver.py INVOKE DATA_HOME PROCESSES BOOK..."""
import os
import sys
import threading
import time

from harness import Harness, median, query

INTERVAL = float(os.environ.get("STRESS_INTERVAL", "0.05"))
TIMEOUT = float(os.environ.get("STRESS_TIMEOUT", "1800"))
LOCKED = "database is locked"


def command_loop(harness, book_id, stop, calls):
    """Issues the five commands every INTERVAL until STOP is set; records (name, id)."""
    n = 0
    while not stop.is_set():
        tick = time.monotonic()
        n += 1
        for cmd, args in (
            ("get_books", {}),
            ("get_notes", {}),
            ("search_notes", {"request": {"query": "stress"}}),
            ("create_note", {"request": {"title": f"stress {n}", "content": f"stress note {n}"}}),
            ("save_reading_progress", {"bookId": book_id, "chapterIndex": n % 3, "scrollOffset": n}),
        ):
            call_id = harness.send(cmd, args)
            calls.append((cmd, call_id))
            if harness.answer(call_id, TIMEOUT) is None:
                return
        stop.wait(max(0.0, INTERVAL - (time.monotonic() - tick)))


def run(invoke, data_home, processes, books):
    os.makedirs(data_home, exist_ok=True)
    work = os.path.dirname(data_home)
    harnesses = [
        Harness(invoke, data_home, peak_file=os.path.join(work, f"peak{p}"),
                stderr_path=os.path.join(work, f"stderr{p}"))
        for p in range(processes)
    ]
    started = time.monotonic()
    imports = []  # (harness, path, call id)
    for n, path in enumerate(books):
        harness = harnesses[n % processes]
        imports.append((harness, path, harness.send("import_book", {"filePath": path})))

    stop = threading.Event()
    loops, calls = [], []
    for harness in harnesses:
        first = next((i for h, _, i in imports if h is harness), None)
        book_id = (harness.answer(first, TIMEOUT) or {}).get("ok", 1) if first else 1
        own_calls = []
        calls.append((harness, own_calls))
        loop = threading.Thread(target=command_loop, args=(harness, book_id, stop, own_calls))
        loop.start()
        loops.append(loop)

    # Every import ends with an answer that refuses it, or with its completed or failed event.
    def ended(harness, call_id):
        answer = harness.answers.get(call_id)
        if answer is None:
            return False
        book_id = answer[1].get("ok")
        return book_id is None or book_id in harness.import_outcomes()

    all_ended = all(h.wait_for(lambda h=h: all(ended(x, i) for x, _, i in imports if x is h),
                               max(1, TIMEOUT - (time.monotonic() - started)))
                    for h in harnesses)
    import_seconds = time.monotonic() - started
    stop.set()
    for loop in loops:
        loop.join(TIMEOUT)
    statuses = [h.finish(120) for h in harnesses]
    report(harnesses, imports, calls, import_seconds, all_ended, statuses, data_home)


def report(harnesses, imports, calls, seconds, all_ended, statuses, data_home):
    completed, failures = 0, {}
    for harness, path, call_id in imports:
        answer = harness.answers.get(call_id, (0, {"error": "no answer"}))[1]
        outcome = ("refused: " + answer["error"]) if "error" in answer else \
            harness.import_outcomes().get(answer["ok"], "no end event")
        if outcome == "completed":
            completed += 1
        else:
            failures.setdefault(outcome[:90], []).append(os.path.basename(path))

    latencies, locked, other_errors, slowest = [], 0, {}, (0.0, "-")
    for harness, own in calls:
        for cmd, call_id in own:
            answer = harness.answers.get(call_id)
            if answer is None:
                other_errors["unanswered"] = other_errors.get("unanswered", 0) + 1
                continue
            latency = harness.latency(call_id) * 1000
            latencies.append(latency)
            slowest = max(slowest, (latency, cmd))
            error = answer[1].get("error")
            if error and LOCKED in error:
                locked += 1
            elif error:
                other_errors[error[:70]] = other_errors.get(error[:70], 0) + 1
    import_locked = sum(1 for h, _, i in imports if LOCKED in str(h.answers.get(i, (0, {}))[1]))
    locked_failures = sum(len(v) for k, v in failures.items() if LOCKED in k)

    print(f"  imports: {completed} completed, {len(imports) - completed} failed "
          f"of {len(imports)} in {seconds:.1f} s{'' if all_ended else ' (TIMED OUT)'}")
    for outcome, names in sorted(failures.items()):
        print(f"    {len(names)} x {outcome}  [{', '.join(sorted(set(names)))}]")
    print(f"  synchronous commands: {len(latencies)} answered; \"{LOCKED}\": {locked} "
          f"(goal 0: {'met' if locked == 0 else 'NOT met'}); imports failed or refused for it: "
          f"{locked_failures + import_locked}")
    for error, count in sorted(other_errors.items()):
        print(f"    {count} x other error: {error}")
    if latencies:
        latencies.sort()
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
        over = sum(1 for x in latencies if x >= 100)
        verdict = "met" if slowest[0] < 100 else "NOT met"
        print(f"  slowest synchronous answer: {slowest[0]:.0f} ms ({slowest[1]}; goal < 100 ms: {verdict}); "
              f"median {median(latencies):.1f} ms, p99 {p99:.0f} ms, {over} at 100 ms or more")
    peaks = ", ".join(f"{h.peak_mib():.0f}" for h in harnesses)
    print(f"  peak memory: {peaks} MiB; exit status: {', '.join(str(s) for s in statuses)}")
    rows = query(data_home, "SELECT parse_status, COUNT(*) FROM books GROUP BY 1")
    integrity = query(data_home, "PRAGMA integrity_check")[0][0]
    print(f"  library afterwards: integrity_check {integrity}; books by status: "
          + ", ".join(f"{s[:40]} {n}" for s, n in rows))


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    invoke, data_home, processes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    run(invoke, data_home, processes, sys.argv[4:])


if __name__ == "__main__":
    main()
