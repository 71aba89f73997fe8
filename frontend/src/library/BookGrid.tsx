// The grid of book cards in list order: one column, two from a window width of 768 px, three
// from 1024 px, four from 1280 px, 1.5rem apart, at most 80rem wide and centred. A large
// library draws only the rows in and near view (measured as drawn), so a thousand books are
// drawn as quickly as a dozen; the grid's element tells how many books it holds.
import { useVirtualizer } from "@tanstack/react-virtual";
import type { LibraryBook } from "../core/types";
import BookCard, { CARD_HEIGHT_PX } from "./BookCard";
import { useGridColumns } from "./useGridColumns";

/** From this many books on, only the rows in and near view are drawn. */
export const VIRTUAL_FROM = 100;
const GAP_PX = 24;

interface BookGridProps {
  books: LibraryBook[];
  /** The scrolling area the grid stands in (null until it is on the page). */
  scroller: HTMLElement | null;
  /** Where the area will stand once on the page, so the first rows drawn are those in view. */
  initialOffset: number;
  onOpenBook: (book: LibraryBook) => void;
}

export default function BookGrid({ books, scroller, initialOffset, onOpenBook }: BookGridProps) {
  const columns = useGridColumns();
  const virtual = books.length >= VIRTUAL_FROM;
  const rows = Math.ceil(books.length / columns);
  // Its functions are read only while this render draws the grid, never memoised or passed on.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    enabled: virtual,
    count: rows,
    getScrollElement: () => scroller,
    initialOffset,
    // Until the area is on the page, the rows in a window's height are drawn: the start's
    // first frame holds its cards, not an empty grid filled a render later.
    initialRect: { width: window.innerWidth, height: window.innerHeight },
    estimateSize: () => CARD_HEIGHT_PX + GAP_PX,
    getItemKey: (row) => `${columns}:${books[row * columns].id}`,
    overscan: 2,
  });
  const card = (book: LibraryBook) => <BookCard key={book.id} book={book} onClick={onOpenBook} />;

  if (!virtual) {
    return (
      <div
        data-testid="book-grid"
        data-book-count={books.length}
        className="mx-auto grid max-w-7xl grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4"
      >
        {books.map(card)}
      </div>
    );
  }
  return (
    <div
      data-testid="book-grid"
      data-book-count={books.length}
      className="relative mx-auto w-full max-w-7xl"
      style={{ height: virtualizer.getTotalSize() }}
    >
      {virtualizer.getVirtualItems().map((row) => (
        <div
          key={row.key}
          data-index={row.index}
          ref={virtualizer.measureElement}
          // The gap below every row but the last, as the grid's own gap would be.
          className={
            "absolute left-0 top-0 grid w-full gap-6" + (row.index < rows - 1 ? " pb-6" : "")
          }
          style={{
            gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
            transform: `translateY(${row.start}px)`,
          }}
        >
          {books.slice(row.index * columns, (row.index + 1) * columns).map(card)}
        </div>
      ))}
    </div>
  );
}
