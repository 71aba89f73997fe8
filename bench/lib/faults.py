"""Helpers of the fault cases (bench/faults/*.sh): a book's stored shape against a clean import
of the same file, and the table's row."""
import os

from harness import import_books, query

SHAPE = ("SELECT COUNT(DISTINCT c.id), COUNT(b.id), IFNULL(SUM(LENGTH(b.runs_json)), 0) "
         "FROM chapters c LEFT JOIN blocks b ON b.chapter_id = c.id WHERE c.book_id = ?")


def shape(home, book_id):
    """(chapters, blocks, bytes of runs) stored for the book."""
    return query(home, SHAPE, (book_id,))[0]


def clean_shape(invoke, home, path):
    """The shape of PATH imported alone into a new library at HOME."""
    os.makedirs(home, exist_ok=True)
    import_books(invoke, home, [path])
    return shape(home, 1)


def row(case, seen, lost):
    """Prints the table's row; LOST is the list of what was lost (empty: nothing)."""
    print(f"| {case} | {seen} | {('LOST: ' + '; '.join(lost)) if lost else 'nothing lost'} |")
