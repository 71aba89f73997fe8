#!/usr/bin/env python3
"""The book list read by Python's sqlite3 from a library, on one connection: the statements
get_books runs (the list, then each book's chapter count and saved chapter), and the same
figures in one statement. Prints "same-statements MEDIAN_MS" and "one-statement MEDIAN_MS",
the median of RUNS reads, rows fetched and turned into dicts.

Usage: get_books_sqlite.py LIBRARY RUNS"""
import sqlite3
import sys
import time

from harness import median

ONE_STATEMENT = """SELECT b.id, b.title, b.author, b.cover_image,
                          (SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id),
                          (SELECT chapter_index FROM reading_progress r WHERE r.book_id = b.id)
                   FROM books b ORDER BY b.id DESC"""


def same_statements(db):
    books = []
    for book_id, title, author, cover in db.execute(
            "SELECT id, title, author, cover_image FROM books ORDER BY id DESC"):
        count = db.execute("SELECT COUNT(*) FROM chapters WHERE book_id = ?1", (book_id,)).fetchone()[0]
        saved = db.execute("SELECT chapter_index FROM reading_progress WHERE book_id = ?1", (book_id,)).fetchone()
        books.append({"id": book_id, "title": title, "author": author, "cover_image": cover,
                      "chapters": count, "saved": saved and saved[0]})
    return books


def one_statement(db):
    return [dict(zip(("id", "title", "author", "cover_image", "chapters", "saved"), row))
            for row in db.execute(ONE_STATEMENT)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    runs = int(sys.argv[2])
    for name, read in (("same-statements", same_statements), ("one-statement", one_statement)):
        read(db)  # warm-up
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            read(db)
            times.append((time.perf_counter() - start) * 1000)
        print(f"{name}\t{median(times):.3f}")


if __name__ == "__main__":
    main()
