#!/usr/bin/env python3
"""Writes the illustrated EPUB of the benchmarks (about 7 MB): 60 chapters of prose (about
50 KB of markup each), one table-of-contents entry per chapter, 30 photographs (noise PNGs,
which do not compress) shown in the chapters, and a small cover.

Usage: epub_book.py OUT"""
import argparse
import random
from html import escape

from epub_writer import Epub, png, xhtml
from prose import Prose

CHAPTERS = 60
PICTURES = 30


def _noise_png(rng, size=256):
    return png(size, size, [rng.randbytes(size * 3) for _ in range(size)])


def _cover_png():
    rows = [bytes(v for x in range(128) for v in (x * 2 % 256, y % 256, 96)) for y in range(192)]
    return png(128, 192, rows)


def write_epub_book(path):
    prose = Prose("en", seed=7)
    rng = random.Random("pictures")
    book = Epub("The Illustrated Benchmark", "Quillspire Bench", "urn:uuid:qs-bench-epub-7mb")
    book.add_cover(_cover_png())
    for n in range(PICTURES):
        book.add(f"pic{n}", f"images/pic{n}.png", "image/png", _noise_png(rng))
    for c in range(1, CHAPTERS + 1):
        body = [f"<h1>Chapter {c}</h1>"]
        size = 0
        while size < 50_000:
            paragraph = f"<p>{escape(prose.paragraph())}</p>"
            body.append(paragraph)
            size += len(paragraph)
            if len(body) == 12 and c % 2 == 1 and c // 2 < PICTURES:
                body.append(f'<p><img src="../images/pic{c // 2}.png" alt="Plate {c // 2 + 1}"/></p>')
        href = f"text/chapter{c:03d}.xhtml"
        book.add(f"c{c}", href, "application/xhtml+xml", xhtml(f"Chapter {c}", "\n".join(body)), True)
        book.toc.append((f"Chapter {c}", href))
    book.write(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    args = parser.parse_args()
    write_epub_book(args.out)
    print(f"{args.out}: {CHAPTERS} chapters, {PICTURES} pictures")


if __name__ == "__main__":
    main()
