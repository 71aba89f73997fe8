// The library grid: every card of a small library; of a large one only the rows in and near
// view, in list order, columns by window width, and the count of books it holds.
import { fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { LibraryBook } from "../core/types";
import BookGrid, { VIRTUAL_FROM } from "./BookGrid";
import { toLibraryBook } from "./libraryBooks";

const library = (count: number): LibraryBook[] =>
  Array.from({ length: count }, (_, i) =>
    toLibraryBook({ id: count - i, title: `Book ${count - i}`, author: "A", cover_image: null }),
  );

function Grid({ books, onOpenBook }: { books: LibraryBook[]; onOpenBook: () => void }) {
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  return (
    <main ref={setScroller}>
      <BookGrid books={books} scroller={scroller} initialOffset={0} onOpenBook={onOpenBook} />
    </main>
  );
}

/** A window this wide, as the grid's width queries see it. */
function windowWidth(width: number) {
  vi.stubGlobal("matchMedia", (query: string) => ({
    matches: width >= Number(/min-width: (\d+)px/.exec(query)![1]),
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  }));
}

const titles = (element: HTMLElement) =>
  within(element)
    .getAllByRole("heading")
    .map((heading) => heading.textContent);

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("BookGrid", () => {
  it("draws every card of a small library in list order", () => {
    const books = library(VIRTUAL_FROM - 1);
    render(<Grid books={books} onOpenBook={vi.fn()} />);
    const grid = screen.getByTestId("book-grid");
    expect(titles(grid)).toEqual(books.map((b) => b.title));
    expect(grid).toHaveAttribute("data-book-count", String(books.length));
  });

  it.each([
    [600, 1],
    [800, 2],
    [1100, 3],
    [1400, 4],
  ])(
    "draws only the rows in and near view of 1,000 books, %i px wide: %i a row",
    (width, columns) => {
      windowWidth(width);
      // jsdom lays nothing out: a 900 px area of rows 422 px high.
      vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(900);
      vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(422);
      const books = library(1000);
      const onOpenBook = vi.fn();
      render(<Grid books={books} onOpenBook={onOpenBook} />);
      const grid = screen.getByTestId("book-grid");
      expect(grid).toHaveAttribute("data-book-count", "1000");
      const rows = [...grid.children] as HTMLElement[];
      expect(rows.length).toBeGreaterThan(1);
      expect(rows.length).toBeLessThan(10);
      rows.forEach((row, r) =>
        expect(titles(row)).toEqual(
          books.slice(r * columns, (r + 1) * columns).map((b) => b.title),
        ),
      );
      fireEvent.click(screen.getAllByTestId("book-card")[columns]);
      expect(onOpenBook).toHaveBeenCalledWith(books[columns]);
    },
  );

  it("holds the first rows of a large library before its scrolling area is on the page", () => {
    windowWidth(1400);
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(422);
    const books = library(1000);
    // The first render of the library view: the area is not known yet.
    render(<BookGrid books={books} scroller={null} initialOffset={0} onOpenBook={vi.fn()} />);
    const cards = screen.getAllByTestId("book-card");
    expect(cards.length).toBeGreaterThanOrEqual(4);
    expect(cards.length).toBeLessThan(40);
    expect(titles(screen.getByTestId("book-grid")).slice(0, 4)).toEqual(
      books.slice(0, 4).map((b) => b.title),
    );
  });
});
