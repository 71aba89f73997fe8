// Which command the sidebar's list loader sends for each set of filters, after what delay,
// and the open book's filter on the answer.
import { describe, expect, it } from "vitest";
import { makeNote } from "../test/noteFixtures";
import {
  initialFilters,
  loadDelay,
  noteListCall,
  notesOfBook,
  notesWithTags,
  type NoteFilters,
} from "./noteListQuery";

const filters = (change: Partial<NoteFilters>): NoteFilters => ({ ...initialFilters, ...change });

describe("noteListCall", () => {
  it.each<[string, Partial<NoteFilters>, unknown]>([
    ["nothing chosen", {}, { cmd: "get_notes", args: { categoryId: null, tagId: null } }],
    [
      "a query of spaces",
      { query: "   " },
      { cmd: "get_notes", args: { categoryId: null, tagId: null } },
    ],
    ["one tag", { tagIds: [12] }, { cmd: "get_notes", args: { categoryId: null, tagId: 12 } }],
    [
      "two tags and a category",
      { tagIds: [12, 11], categoryId: 3 },
      { cmd: "get_notes", args: { categoryId: 3, tagId: 12 } },
    ],
    [
      "dates and sort without a query",
      { startDate: "2024-01-01", sortBy: "title", sortOrder: "ASC" },
      { cmd: "get_notes", args: { categoryId: null, tagId: null } },
    ],
    [
      "a query with spaces around it",
      { query: " river " },
      {
        cmd: "search_notes",
        args: { request: { query: " river ", sort_by: "created_at", sort_order: "DESC" } },
      },
    ],
    [
      "a query with every filter",
      {
        query: "river",
        categoryId: 2,
        tagIds: [13, 11],
        startDate: "2024-01-01",
        endDate: "2024-02-01",
        sortBy: "updated_at",
        sortOrder: "ASC",
      },
      {
        cmd: "search_notes",
        args: {
          request: {
            query: "river",
            category_id: 2,
            tag_ids: [13, 11],
            start_date: "2024-01-01",
            end_date: "2024-02-01",
            sort_by: "updated_at",
            sort_order: "ASC",
          },
        },
      },
    ],
  ])("%s", (_, change, call) => {
    expect(noteListCall(filters(change))).toEqual(call);
  });

  it("asks the plain list for the open book's notes only, and the search for every book's", () => {
    expect(noteListCall(filters({}), 7)).toEqual({
      cmd: "get_notes",
      args: { categoryId: null, tagId: null, bookId: 7 },
    });
    expect(noteListCall(filters({ query: "river" }), 7)).toMatchObject({
      cmd: "search_notes",
      args: { request: { query: "river" } },
    });
  });

  it("waits 300 ms before a search and not at all before the plain list", () => {
    expect(loadDelay(filters({ query: "a" }))).toBe(300);
    expect(loadDelay(filters({ query: " \t " }))).toBe(0);
    expect(loadDelay(filters({ tagIds: [1] }))).toBe(0);
  });
});

describe("notesOfBook", () => {
  const notes = [
    makeNote(1, { book_id: 7 }),
    makeNote(2, { book_id: 8 }),
    makeNote(3, { book_id: null }),
  ];
  it("keeps the open book's notes in the order received, or every note without a book", () => {
    expect(notesOfBook(notes, 7).map((n) => n.id)).toEqual([1]);
    expect(notesOfBook(notes, null).map((n) => n.id)).toEqual([1, 2, 3]);
    expect(notesOfBook(notes, undefined)).toHaveLength(3);
  });
});

describe("notesWithTags", () => {
  const [a, b, c] = [11, 12, 13].map((id) => ({ id, name: `t${id}`, color: null }));
  const notes = [
    makeNote(1, { tags: [a, b] }),
    makeNote(2, { tags: [b] }),
    makeNote(3, { tags: [c, b, a] }),
    makeNote(4, { tags: [] }),
  ];
  it.each<[number[], number[]]>([
    [[], [1, 2, 3, 4]],
    [[12], [1, 2, 3]],
    [
      [11, 12],
      [1, 3],
    ],
    [[13, 11, 12], [3]],
  ])("tags %j keep notes %j", (tagIds, kept) => {
    expect(notesWithTags(notes, tagIds).map((n) => n.id)).toEqual(kept);
  });
});
