#!/usr/bin/env python3
"""Seeds NOTES notes through `quillspire-invoke --batch` (stored encrypted, as the program
stores them): every 100th note mentions "labyrinth" in its content, every 250th "estuary" in
its highlighted text, none "zeppelin"; categories 1-4 in turn. With --plain-copy DB, also
writes a copy of the library with the same texts in the clear (for plain LIKE baselines).
With --book-id ID, every note is on that book, in one of its first 40 chapters; --first K
numbers the notes from K on (to add to a library seeded before).
The library is the one of $XDG_DATA_HOME; the harness is $INVOKE.

Usage: seed_notes.py NOTES [--plain-copy DB] [--book-id ID] [--first K]"""
import argparse
import os
import shutil
import sqlite3

from harness import Harness, library_path


def content(i):
    labyrinth = ", like a labyrinth" if i % 100 == 0 else ""
    return f"第{i}条笔记。Reading note {i} on chapter {i % 37}: the argument of part {i % 11} rests on memory and time{labyrinth}."


def passage(i):
    return f"原文第{i}段: the river runs to the sea" + (" through the estuary" if i % 250 == 0 else "")


def request(i, book_id):
    fields = {"title": f"Note {i}", "content": content(i), "highlighted_text": passage(i),
              "category_id": 1 + i % 4}
    if book_id is not None:
        fields.update(book_id=book_id, chapter_index=i % 40)
    return {"request": fields}


def seed_notes(invoke, data_home, count, book_id=None, first=1):
    """Creates COUNT notes; returns how many were created."""
    harness = Harness(invoke, data_home)
    calls = [harness.send("create_note", request(i, book_id)) for i in range(first, first + count)]
    created = sum(1 for c in calls if "ok" in (harness.answer(c) or {}))
    harness.finish()
    return created


def write_plain_copy(data_home, count, copy):
    shutil.copyfile(library_path(data_home), copy)
    db = sqlite3.connect(copy)
    ids = dict(db.execute("SELECT title, id FROM notes"))  # notes have no index on the title
    with db:
        db.executemany(
            "UPDATE notes SET content = ?, highlighted_text = ? WHERE id = ?",
            ((content(i), passage(i), ids[f"Note {i}"]) for i in range(1, count + 1)),
        )
    db.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("notes", type=int)
    parser.add_argument("--plain-copy")
    parser.add_argument("--book-id", type=int)
    parser.add_argument("--first", type=int, default=1)
    args = parser.parse_args()
    data_home = os.environ["XDG_DATA_HOME"]
    created = seed_notes(os.environ.get("INVOKE", "build/quillspire-invoke"), data_home, args.notes,
                         args.book_id, args.first)
    if args.plain_copy:
        write_plain_copy(data_home, args.notes, args.plain_copy)
    print(f"seeded {created} of {args.notes} notes")
    if created != args.notes:
        raise SystemExit(1)


if __name__ == "__main__":
    main()
