#!/usr/bin/env python3
"""Imports one EPUB into a new library and prints what it cost and what it kept: seconds,
peak memory of the harness, outcome and stored status, chapters stored against the entries
expected, the library's size, and the seconds to read the largest stored chapter back.

Usage: epub_probe.py INVOKE DATA_HOME EXPECTED_CHAPTERS EPUB"""
import os
import sys

from harness import Harness, library_path, query, timed_import


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    invoke, data_home, expected, path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    t = timed_import(invoke, data_home, path)
    status = query(data_home, "SELECT parse_status FROM books")[0][0]
    chapters, largest = query(data_home, "SELECT COUNT(*), MAX(LENGTH(raw_html)) FROM chapters")[0]
    size = os.path.getsize(library_path(data_home)) / 1048576
    line = (f"{os.path.basename(path)}: {os.path.getsize(path) / 1024:.0f} KB; import {t['total']:.1f} s, "
            f"peak {t['peak']:.0f} MiB; {t['outcome'][:60]} (stored \"{status[:40]}\"); "
            f"{chapters} of {expected} chapters stored; library {size:.1f} MiB")
    if chapters:
        book, chapter = query(data_home, "SELECT book_id, id FROM chapters ORDER BY LENGTH(raw_html) DESC LIMIT 1")[0]
        harness = Harness(invoke, data_home)
        call_id = harness.send("get_chapter_content", {"bookId": book, "chapterId": chapter})
        answer = harness.answer(call_id) or {}
        harness.finish()
        line += (f"; largest chapter ({(largest or 0) / 1048576:.1f} MiB) read back in "
                 f"{harness.latency(call_id):.2f} s{'' if 'ok' in answer else ' (error)'}")
    print(line)


if __name__ == "__main__":
    main()
