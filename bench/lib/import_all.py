#!/usr/bin/env python3
"""Imports every FILE into the library of DATA_HOME in one harness process and prints
"BOOK_ID OUTCOME PATH" per file; exits 1 when one did not complete.

Usage: import_all.py INVOKE DATA_HOME FILE..."""
import sys

from harness import import_books


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    outcomes = import_books(sys.argv[1], sys.argv[2], sys.argv[3:])
    for path, (book_id, outcome) in outcomes.items():
        print(book_id, outcome[:80].replace(" ", "_"), path)
    sys.exit(0 if all(o == "completed" for _, o in outcomes.values()) else 1)


if __name__ == "__main__":
    main()
