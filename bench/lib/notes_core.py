#!/usr/bin/env python3
"""The core side of a library of many notes, through `quillspire-invoke --batch`, RUNS times,
each in a new harness process (so that every first search is the first after start):
  the first search_notes after start, then the same search WARM times more;
  get_notes of every live note: time, answer size, and what one call writes: the process's
  write counters (/proc/PID/io: write_bytes sent to storage, wchar written in all, its answer
  to the pipe included);
and once more under strace, in a process that answers nothing else, the writes of one
get_notes call to temporary files (SQLite's,
"etilqs_*", or any file that is not the library, its journal or a pipe): count and bytes.
Prints one line per figure: "NAME VALUE", medians over the runs.

  get_notes of one book's notes (bookId, $BOOK_ID or 1): time and count.

Usage: notes_core.py INVOKE DATA_HOME RUNS QUERY [WARM]"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from harness import Harness

BOOK_ID = int(os.environ.get("BOOK_ID", "1"))


def io_counters(pid):
    with open(f"/proc/{pid}/io") as f:
        return {key: int(value) for key, value in (line.split(": ") for line in f)}


def timed(harness, cmd, args):
    call_id = harness.send(cmd, args)
    answer = harness.answer(call_id)
    if answer is None or "error" in answer:
        sys.exit(f"notes_core: {cmd} answered {answer}")
    return harness.latency(call_id) * 1000, answer


def one_run(invoke, data_home, query, warm):
    harness = Harness(invoke, data_home)
    harness.call("get_tags")
    search = {"request": {"query": query}}
    first, _ = timed(harness, "search_notes", search)
    warm_ms = [timed(harness, "search_notes", search)[0] for _ in range(warm)]
    before = io_counters(harness.proc.pid)
    notes_ms, answer = timed(harness, "get_notes", {})
    after = io_counters(harness.proc.pid)
    # The open book's notes alone (the page's narrower question; a program that takes no
    # bookId answers every note).
    book_ms, book_answer = timed(harness, "get_notes", {"bookId": BOOK_ID})
    harness.finish()
    return {"first": first, "warm": statistics.median(warm_ms), "get_notes": notes_ms,
            "answer_bytes": len(json.dumps(answer, ensure_ascii=False).encode()),
            "notes": len(answer["ok"]),
            "get_notes_book": book_ms, "book_notes": len(book_answer["ok"]),
            "write_bytes": after["write_bytes"] - before["write_bytes"],
            "wchar": after["wchar"] - before["wchar"]}


WRITE = re.compile(r"^\d+\s+(?:write|pwrite64|pwritev2?|writev)\((\d+)<([^>]*)>.*\)\s*=\s*(\d+)")


def temp_writes(invoke, data_home):
    """(writes, bytes) to temporary files during one get_notes call, seen by strace."""
    if not shutil.which("strace"):
        return None
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        command = ["strace", "-f", "-y", "-qq", "-e", "trace=write,pwrite64,pwritev,pwritev2,writev,openat",
                   "-o", trace, invoke, "--batch"]
        # A process that only opens the library and answers get_notes: its temporary files
        # are the call's.
        lines = [{"id": 1, "cmd": "get_tags", "args": {}}, {"id": 2, "cmd": "get_notes", "args": {}}]
        subprocess.run(command, input="".join(json.dumps(line) + "\n" for line in lines).encode(),
                       env=dict(os.environ, XDG_DATA_HOME=data_home), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        count = written = 0
        with open(trace, errors="replace") as f:
            for line in f:
                match = WRITE.match(line)
                if not match:
                    continue
                path = match.group(2)
                if path.startswith(("pipe:", "socket:", "anon_inode:", "/dev/")):
                    continue
                if "library.db" in path and "etilqs" not in path:
                    continue
                count += 1
                written += int(match.group(3))
        return count, written


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    invoke, data_home, runs, query = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    warm = int(sys.argv[5]) if len(sys.argv) == 6 else 5
    results = [one_run(invoke, data_home, query, warm) for _ in range(runs)]
    for name in results[0]:
        print(name, statistics.median(r[name] for r in results))
    temp = temp_writes(invoke, data_home)
    if temp:
        print("temp_writes", temp[0])
        print("temp_bytes", temp[1])


if __name__ == "__main__":
    main()
