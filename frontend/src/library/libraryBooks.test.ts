// The library's own reading percentage, the cover gradient chosen by book id, and the entries
// a reload keeps.
import { describe, expect, it } from "vitest";
import type { LibraryBook } from "../core/types";
import {
  COVER_GRADIENTS,
  coverGradient,
  keepUnchanged,
  readPercentage,
  toLibraryBook,
} from "./libraryBooks";

describe("readPercentage", () => {
  it.each([
    [0, 8, 13],
    [7, 8, 100],
    [8, 8, 100],
    [50, 8, 100],
    [0, 3, 33],
    [1, 3, 67],
    [28, 200, 15],
    [6, 200, 4],
    [0, 1, 100],
    [-3, 4, 0],
    [0, 0, 0],
  ])("chapter index %i of %i chapters is %i %%", (index, count, expected) => {
    expect(readPercentage(index, count)).toBe(expected);
  });
});

describe("coverGradient", () => {
  it("repeats every six ids", () => {
    expect(coverGradient(6)).toBe(coverGradient(12));
    expect(coverGradient(6)).toBe(COVER_GRADIENTS[0]);
    expect(coverGradient(6)).toContain("#334155");
    expect(coverGradient(5)).toContain("#BE185D");
    expect(new Set([1, 2, 3, 4, 5, 6].map(coverGradient)).size).toBe(6);
  });
});

describe("keepUnchanged", () => {
  const entry = (id: number, changes: Partial<LibraryBook> = {}): LibraryBook => ({
    ...toLibraryBook({ id, title: `T${id}`, author: "A", cover_image: null }),
    ...changes,
  });
  const chapter = { id: "1", title: "C", content: "", renderMode: "" };

  it.each<[string, LibraryBook, LibraryBook, boolean]>([
    ["the same book", entry(1), entry(1), true],
    ["another percentage", entry(1), entry(1, { progress: 13 }), false],
    ["another title", entry(1), entry(1, { title: "New" }), false],
    ["another author", entry(1), entry(1, { author: "B" }), false],
    ["a cover now", entry(1), entry(1, { coverImage: "data:image/png;base64,AA==" }), false],
    ["the reader's chapters on the old entry", entry(1, { chapters: [chapter] }), entry(1), false],
  ])("keeps the old entry for %s: %s", (_, old, next, kept) => {
    const [result] = keepUnchanged([entry(9), old], [next]);
    expect(result).toBe(kept ? old : next);
    expect(result).toEqual(next);
  });

  it("keeps the new list's order and takes new books as they come", () => {
    const previous = [entry(2), entry(1)];
    const next = [entry(3), entry(2), entry(1, { progress: 50 })];
    const result = keepUnchanged(previous, next);
    expect(result.map((b) => b.id)).toEqual([3, 2, 1]);
    expect(result[0]).toBe(next[0]);
    expect(result[1]).toBe(previous[0]);
    expect(result[2]).toBe(next[2]);
  });

  it("answers the previous list itself when every entry shows as before", () => {
    const previous = [entry(2), entry(1)];
    expect(keepUnchanged(previous, [entry(2), entry(1)])).toBe(previous);
    expect(keepUnchanged([], [])).toEqual([]);
    expect(keepUnchanged(previous, [entry(2)])).not.toBe(previous);
    expect(keepUnchanged(previous, [entry(1), entry(2)])).not.toBe(previous);
  });
});
