#!/usr/bin/env python3
"""Seeds a library of BOOKS small plain-text books through `quillspire-invoke --batch`: each a
file of its own in FILES_DIR (which must outlive the library: books keep their path) with
three chapters, every second book with a saved reading position. The library is the one of
$XDG_DATA_HOME; the harness is $INVOKE (default build/quillspire-invoke).

Usage: seed_library.py BOOKS FILES_DIR"""
import os
import sys

from harness import Harness
from prose import Prose


def write_books(count, folder):
    prose = Prose("en", seed=1000)
    os.makedirs(folder, exist_ok=True)
    paths = []
    for n in range(1, count + 1):
        path = os.path.join(folder, f"seeded_book_{n:05d}.txt")
        with open(path, "w") as out:
            for chapter in range(1, 4):
                out.write(f"Chapter {chapter}\n\n{prose.paragraph()}\n\n{prose.paragraph()}\n\n")
        paths.append(path)
    return paths


def seed_library(invoke, data_home, count, folder):
    """Imports COUNT books; returns the number that completed."""
    harness = Harness(invoke, data_home)
    calls = [harness.send("import_book", {"filePath": p}) for p in write_books(count, folder)]
    book_ids = [(harness.answer(c) or {}).get("ok") for c in calls]
    harness.wait_for(lambda: len(harness.import_outcomes()) >= count, 600)
    outcomes = harness.import_outcomes()
    for n, book_id in enumerate(book_ids):
        if book_id and n % 2 == 0:
            harness.send("save_reading_progress", {"bookId": book_id, "chapterIndex": n % 3, "scrollOffset": 40})
    harness.finish()
    return sum(1 for o in outcomes.values() if o == "completed")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    invoke = os.environ.get("INVOKE", "build/quillspire-invoke")
    data_home = os.environ["XDG_DATA_HOME"]
    count = int(sys.argv[1])
    completed = seed_library(invoke, data_home, count, sys.argv[2])
    print(f"seeded {completed} of {count} books")
    if completed != count:
        sys.exit(1)


if __name__ == "__main__":
    main()
