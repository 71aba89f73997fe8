#!/usr/bin/env python3
"""Writes a PDF book with a text layer, built directly (no converter): PAGES US-letter pages of
Helvetica prose, about 50 lines of about 90 characters each, a "Chapter N" heading every ten
pages, one compressed content stream per page.

Usage: pdf_book.py PAGES OUT"""
import argparse
import textwrap
import zlib

from prose import Prose

LINES_PER_PAGE = 50
PAGES_PER_CHAPTER = 10


def _escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def _page_lines(prose):
    """Endless lines of wrapped paragraphs, an empty line (a gap) between paragraphs and a
    section heading (marked with \x01) before every third paragraph."""
    while True:
        yield "\x01" + prose.paragraph(1, 1)[:40].rstrip(".;?! ").title()
        for _ in range(3):
            yield from textwrap.wrap(prose.paragraph(), 90)
            yield ""


def _content_stream(page, lines):
    ops = []
    top = 740
    if page % PAGES_PER_CHAPTER == 0:  # a chapter opens its page with a heading and a gap
        ops += ["BT /F2 16 Tf 72 740 Td", f"(Chapter {page // PAGES_PER_CHAPTER + 1}) Tj ET"]
        top = 680
    ops += ["BT", "/F1 10 Tf", "12 TL", f"72 {top} Td"]
    for _ in range(LINES_PER_PAGE - (740 - top) // 12):
        line = next(lines)
        if line.startswith("\x01"):  # a section heading, bold and larger
            ops.append(f"/F2 12 Tf ({_escape(line[1:])}) Tj T* /F1 10 Tf")
        elif line:
            ops.append(f"({_escape(line)}) Tj T*")
        else:  # a paragraph ends with half a line of extra space, as typeset books do
            ops.append("0 -6 Td")
    ops += ["ET", f"BT /F1 8 Tf 300 40 Td ({page + 1}) Tj ET"]
    return zlib.compress("\n".join(ops).encode("latin-1"), 6)


def write_pdf_book(path, pages):
    prose = Prose("en", seed=2415)
    first_page_obj = 6  # 1 catalog, 2 page tree, 3-4 fonts, 5 info
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        4: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        5: b"<< /Title (Generated Benchmark Book) /Author (Quillspire bench) >>",
    }
    kids = []
    for page in range(pages):
        page_obj, content_obj = first_page_obj + 2 * page, first_page_obj + 2 * page + 1
        kids.append(f"{page_obj} 0 R")
        objects[page_obj] = (
            f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {content_obj} 0 R "
            "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>"
        ).encode()
        if page % PAGES_PER_CHAPTER == 0:  # a chapter's text starts with a new paragraph
            lines = _page_lines(prose)
        stream = _content_stream(page, lines)
        objects[content_obj] = (
            f"<< /Length {len(stream)} /Filter /FlateDecode >>\nstream\n".encode()
            + stream
            + b"\nendstream"
        )
    objects[2] = f"<< /Type /Pages /Count {pages} /Kids [{' '.join(kids)}] >>".encode()

    with open(path, "wb") as out:
        out.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        for number in sorted(objects):
            offsets[number] = out.tell()
            out.write(f"{number} 0 obj\n".encode() + objects[number] + b"\nendobj\n")
        xref = out.tell()
        count = max(objects) + 1
        out.write(f"xref\n0 {count}\n0000000000 65535 f \n".encode())
        for number in range(1, count):
            out.write(f"{offsets[number]:010d} 00000 n \n".encode())
        out.write(
            f"trailer\n<< /Size {count} /Root 1 0 R /Info 5 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
        )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pages", type=int)
    parser.add_argument("out")
    args = parser.parse_args()
    write_pdf_book(args.out, args.pages)
    print(f"{args.out}: {args.pages} pages")


if __name__ == "__main__":
    main()
