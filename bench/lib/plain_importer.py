#!/usr/bin/env python3
"""The plain Python importer that the plain-text import is measured against: reads FILE,
decodes it (UTF-8, else GBK as gb18030), makes one paragraph per run of non-blank lines (lines
trimmed and joined by a space, as the program does), and stores every paragraph as a
"paragraph" block of one run in one transaction, into tables of the same shape as the
program's (their statements are copied from TEMPLATE, a library the program made). Prints the
seconds from reading the file to the commit, and the number of blocks.

Usage: plain_importer.py TEMPLATE FILE OUT_DB"""
import json
import sqlite3
import sys
import time

TABLES = ("books", "chapters", "blocks")


def decode(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030", errors="replace")


def paragraphs(text):
    current = []
    for line in text.split("\n"):
        trimmed = line.strip()
        if trimmed:
            current.append(trimmed)
        elif current:
            yield " ".join(current)
            current = []
    if current:
        yield " ".join(current)


def same_shaped_tables(template, db):
    source = sqlite3.connect(f"file:{template}?mode=ro", uri=True)
    names = ",".join("?" * len(TABLES))
    statements = source.execute(
        f"SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND tbl_name IN ({names}) "
        "ORDER BY type DESC", TABLES).fetchall()  # tables before their indexes
    source.close()
    for (sql,) in statements:
        db.execute(sql)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    template, path, out = sys.argv[1:]
    db = sqlite3.connect(out, isolation_level=None)
    db.execute("PRAGMA foreign_keys = ON")
    same_shaped_tables(template, db)

    start = time.perf_counter()
    with open(path, "rb") as f:
        text = decode(f.read())
    rows = (
        (1, index, "paragraph", json.dumps([{"text": p, "marks": []}], ensure_ascii=False, separators=(",", ":")))
        for index, p in enumerate(paragraphs(text))
    )
    db.execute("BEGIN")
    db.execute("INSERT INTO books (id, title, file_path) VALUES (1, 'book', ?)", (path,))
    db.execute("INSERT INTO chapters (id, book_id, title, chapter_index) VALUES (1, 1, '全文', 0)")
    db.executemany("INSERT INTO blocks (chapter_id, block_index, block_type, runs_json) VALUES (?, ?, ?, ?)", rows)
    db.execute("COMMIT")
    seconds = time.perf_counter() - start
    blocks = db.execute("SELECT COUNT(*) FROM blocks").fetchone()[0]
    db.close()
    print(f"{seconds:.4f} {blocks}")


if __name__ == "__main__":
    main()
