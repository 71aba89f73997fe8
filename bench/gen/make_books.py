#!/usr/bin/env python3
"""Makes the named benchmark books in DIR, skipping those already there (every generator is
deterministic, so a kept file is the same file). With no NAME, makes the standard set.

  en_19mb.txt          English plain text, 19 MB (any en_<N>mb.txt works)
  zh_10mb_utf8.txt     Chinese plain text, 10 MB, UTF-8 (any zh_<N>mb_utf8|gbk.txt works)
  zh_10mb_gbk.txt      the same size in GBK
  pdf_2415_pages.pdf   2,415 pages with a text layer (any pdf_<N>_pages.pdf works)
  epub_7mb.epub        60 illustrated chapters, about 7 MB
  hostile_toc700.epub  700 TOC entries into one 1 MiB file
  hostile_toc250.epub  250 TOC entries into one 3 MB file
  hostile_spine60.epub one 60 MB spine item, no TOC
  hostile_spine15.epub one 15 MB spine item, no TOC (under the cap of one chapter)
  chapter_1mb.epub     one chapter of 1 MiB of markup
  chapter_1mb.txt      one chapter of 1 MiB of plain text

Usage: make_books.py DIR [NAME...]   (prints the path of each book)"""
import os
import re
import sys

from epub_book import write_epub_book
from hostile_epubs import KINDS as HOSTILE, toc_into_one_file
from pdf_book import write_pdf_book
from text_book import write_text_book

STANDARD = ["en_19mb.txt", "zh_10mb_utf8.txt", "zh_10mb_gbk.txt", "pdf_2415_pages.pdf",
            "epub_7mb.epub", "hostile_toc700.epub", "hostile_toc250.epub", "hostile_spine60.epub"]


def maker(name):
    """The function that writes the book NAME to a path, or None for an unknown name."""
    if m := re.fullmatch(r"en_([0-9.]+)mb\.txt", name):
        return lambda path: write_text_book(path, "en", float(m[1]))
    if m := re.fullmatch(r"zh_([0-9.]+)mb_(utf8|gbk)\.txt", name):
        encoding = "utf-8" if m[2] == "utf8" else "gbk"
        return lambda path: write_text_book(path, "zh", float(m[1]), encoding)
    if m := re.fullmatch(r"pdf_([0-9]+)_pages\.pdf", name):
        return lambda path: write_pdf_book(path, int(m[1]))
    if name == "epub_7mb.epub":
        return write_epub_book
    if name == "chapter_1mb.epub":
        return lambda path: toc_into_one_file(path, 1, 1 << 20)
    if name == "chapter_1mb.txt":
        return lambda path: write_text_book(path, "en", 1.048576, chapter_bytes=1 << 21)
    if m := re.fullmatch(r"hostile_(\w+)\.epub", name):
        return HOSTILE.get(m[1])
    return None


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in sys.argv[2:] or STANDARD:
        make = maker(name)
        if make is None:
            sys.exit(f"make_books: no generator for {name}")
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            make(path + ".part")  # a book cut short by an interrupted run is never kept
            os.replace(path + ".part", path)
        print(path)


if __name__ == "__main__":
    main()
