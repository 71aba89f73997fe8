#!/usr/bin/env python3
"""Writes a plain-text book of about SIZE megabytes (10^6 bytes): chapters of about 48 KB, each
a heading line the chapter detector knows ("Chapter N" or "第N章 …") and blank-line separated
paragraphs.

Usage: text_book.py en|zh MEGABYTES OUT [--encoding utf-8|gbk]"""
import argparse

from prose import Prose, zh_numeral

CHAPTER_BYTES = 48_000


def write_text_book(path, language, megabytes, encoding="utf-8", chapter_bytes=CHAPTER_BYTES):
    prose = Prose(language)
    target = int(megabytes * 1_000_000)
    written, chapter = 0, 0
    with open(path, "w", encoding=encoding, newline="\n") as out:
        while written < target:
            chapter += 1
            if language == "en":
                heading = f"Chapter {chapter}"
            else:
                heading = f"第{zh_numeral(chapter)}章 {prose.paragraph(1, 1)[:8]}"
            parts = [heading]
            budget = min(chapter_bytes, target - written)
            parts.extend(prose.paragraphs_of(budget, encoding))
            text = "\n\n".join(parts) + "\n\n\n"
            out.write(text)
            written += len(text.encode(encoding))
    return chapter


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("language", choices=["en", "zh"])
    parser.add_argument("megabytes", type=float)
    parser.add_argument("out")
    parser.add_argument("--encoding", default="utf-8", choices=["utf-8", "gbk"])
    args = parser.parse_args()
    chapters = write_text_book(args.out, args.language, args.megabytes, args.encoding)
    print(f"{args.out}: {chapters} chapters")


if __name__ == "__main__":
    main()
