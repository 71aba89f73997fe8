#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into OUT/<target>/: the corpus's books whole, the
EPUBs also as the entry lists that epub_fuzzer turns into a valid ZIP ("@@ NAME" lines, each
followed by the entry's content), the beginnings of the texts, a small generated PDF, and the
hand-written seeds of fuzz/seeds/. The same corpus always gives the same seeds.

Usage: fuzz_seeds.py CORPUS FUZZ_SEEDS OUT"""
import argparse
import pathlib
import shutil
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "gen"))
from pdf_book import write_pdf_book  # noqa: E402

# Entries of an EPUB kept in its entry-list seeds: the markup, not the pictures and fonts.
TEXT_SUFFIXES = (".xml", ".opf", ".ncx", ".xhtml", ".html", ".htm", ".css")
# A text's beginning as a seed of its own: small inputs run fast and mutate well.
HEAD_BYTES = 4096
# The entry-list seed of a book's first few markup files beside the one of all of them.
FIRST_ENTRIES = 6


def entry_list(entries):
    out = bytearray()
    for name, content in entries:
        out += b"@@ " + name.encode() + b"\n" + content
        if not content.endswith(b"\n"):
            out += b"\n"
    return bytes(out)


def epub_seeds(book, out):
    shutil.copyfile(book, out / book.name)
    with zipfile.ZipFile(book) as archive:
        entries = [
            (info.filename, archive.read(info))
            for info in archive.infolist()
            if info.filename == "mimetype" or info.filename.lower().endswith(TEXT_SUFFIXES)
        ]
    (out / (book.stem + ".entries")).write_bytes(entry_list(entries))
    (out / (book.stem + ".first.entries")).write_bytes(entry_list(entries[:FIRST_ENTRIES]))


def text_seeds(book, out):
    shutil.copyfile(book, out / book.name)
    (out / (book.stem + ".head" + book.suffix)).write_bytes(book.read_bytes()[:HEAD_BYTES])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus", type=pathlib.Path)
    parser.add_argument("fuzz_seeds", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    args = parser.parse_args()

    folders = {}
    for target in ("epub", "pdf", "text", "markdown", "runs_json", "arguments"):
        folders[target] = args.out / target
        shutil.rmtree(folders[target], ignore_errors=True)
        folders[target].mkdir(parents=True)

    for book in sorted(args.corpus.iterdir()):
        if book.name == "README.md":  # the corpus's own description, no book
            continue
        suffix = book.suffix.lower()
        if suffix == ".epub":
            epub_seeds(book, folders["epub"])
        elif suffix == ".pdf":
            shutil.copyfile(book, folders["pdf"] / book.name)
        elif suffix == ".txt":
            text_seeds(book, folders["text"])
        elif suffix == ".md":
            text_seeds(book, folders["markdown"])
    write_pdf_book(folders["pdf"] / "generated_2_pages.pdf", 2)
    for target in ("runs_json", "arguments"):
        for seed in sorted((args.fuzz_seeds / target).iterdir()):
            shutil.copyfile(seed, folders[target] / seed.name)

    for target, folder in folders.items():
        print(f"{target}: {len(list(folder.iterdir()))} seeds")


if __name__ == "__main__":
    main()
