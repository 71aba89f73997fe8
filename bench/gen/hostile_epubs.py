#!/usr/bin/env python3
"""Writes the hostile EPUBs of the library-under-load probes:
  toc700   700 table-of-contents entries into one spine file of 1 MiB
  toc250   250 entries into one spine file of 3,000,000 bytes
  spine60  one spine item of 60,000,000 bytes of markup and no table of contents at all
  spine15  the same with 15,000,000 bytes, under the cap of one chapter's markup
Each compresses to a few hundred KB or less, as such books do.

Usage: hostile_epubs.py toc700|toc250|spine60|spine15 OUT"""
import argparse
from html import escape

from epub_writer import Epub, xhtml
from prose import Prose


def _anchored_file(entries, size, seed):
    """One markup file of about SIZE bytes with ENTRIES sections, each opened by an anchor."""
    prose = Prose("en", seed=seed)
    per_section = size // entries
    body = []
    for n in range(1, entries + 1):
        section = [f'<h2 id="s{n}">Section {n}</h2>']
        length = len(section[0])
        while True:
            paragraph = f"<p>{escape(prose.paragraph())}</p>"
            if length + len(paragraph) + 1 > per_section:
                break
            section.append(paragraph)
            length += len(paragraph) + 1
        body.append("\n".join(section))
    text = xhtml("One long file", "\n".join(body))
    # Pad to the exact size, inside the body.
    missing = size - len(text.encode())
    if missing > 0:
        text = text.replace("\n</body>", "\n<p>" + "x" * max(0, missing - 8) + "</p>\n</body>", 1)
    return text


def toc_into_one_file(path, entries, size):
    book = Epub(f"{entries} entries, one file", "Quillspire Bench", f"urn:uuid:qs-bench-toc{entries}")
    book.add("all", "text/all.xhtml", "application/xhtml+xml", _anchored_file(entries, size, entries), True)
    book.toc = [(f"Section {n}", f"text/all.xhtml#s{n}") for n in range(1, entries + 1)]
    book.write(path)


def huge_spine_item(path, size=60_000_000):
    """One spine item of SIZE bytes of dense markup (short paragraphs of inline elements,
    repeated), no NCX and no navigation document."""
    words = Prose("en", seed=60).paragraph(1, 1).split()
    paragraph = "".join(
        f"<p>{a} <b>{b}</b> <i>{c}</i> <span>{d}</span></p>\n" for a, b, c, d in zip(*[iter(words)] * 4)
    ).encode()
    head = xhtml("A very long chapter", "@BODY@").encode()
    before, after = head.split(b"@BODY@")

    def write_item(out):
        out.write(before)
        left = size - len(before) - len(after)
        block = paragraph * (65536 // len(paragraph))
        while left >= len(block):
            out.write(block)
            left -= len(block)
        out.write(paragraph * (left // len(paragraph)))
        out.write(b" " * (left % len(paragraph)))
        out.write(after)

    book = Epub("One huge spine item", "Quillspire Bench", "urn:uuid:qs-bench-spine60")
    book.add("huge", "text/huge.xhtml", "application/xhtml+xml", write_item, True)
    book.write(path)


KINDS = {
    "toc700": lambda out: toc_into_one_file(out, 700, 1 << 20),
    "toc250": lambda out: toc_into_one_file(out, 250, 3_000_000),
    "spine60": huge_spine_item,
    "spine15": lambda out: huge_spine_item(out, 15_000_000),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=sorted(KINDS))
    parser.add_argument("out")
    args = parser.parse_args()
    KINDS[args.kind](args.out)
    print(f"{args.out}: {args.kind}")


if __name__ == "__main__":
    main()
