// The create-note request: trimming, fields left out, the passage title's 50-unit limit with
// Chinese and emoji text.
import { describe, expect, it } from "vitest";
import { createNoteRequest, titleFromPassage, type NewNoteForm } from "./createNoteRequest";

const form = (change: Partial<NewNoteForm>): NewNoteForm => ({
  title: "Title",
  content: "",
  categoryId: null,
  tagIds: [],
  highlightedText: "",
  ...change,
});

describe("createNoteRequest", () => {
  it.each<[string, Partial<NewNoteForm>, Record<string, unknown>]>([
    ["a bare title, trimmed", { title: "  Title \n" }, { title: "Title" }],
    ["content of spaces left out", { content: " \u3000\t " }, { title: "Title" }],
    ["content trimmed", { content: "  words  " }, { title: "Title", content: "words" }],
    [
      "every field",
      {
        content: "c",
        categoryId: 3,
        tagIds: [13, 11],
        highlightedText: "  the passage as selected ",
        bookId: 4,
        chapterIndex: 2,
      },
      {
        title: "Title",
        content: "c",
        category_id: 3,
        book_id: 4,
        chapter_index: 2,
        highlighted_text: "  the passage as selected ",
        tag_ids: [13, 11],
      },
    ],
    [
      "chapter 0 kept",
      { bookId: 1, chapterIndex: 0 },
      { title: "Title", book_id: 1, chapter_index: 0 },
    ],
    ["no book and no chapter", { bookId: null, chapterIndex: undefined }, { title: "Title" }],
    [
      "Chinese and emoji unchanged",
      { title: " 读书笔记😀 ", content: "想法🌊" },
      { title: "读书笔记😀", content: "想法🌊" },
    ],
  ])("%s", (_, change, request) => {
    expect(createNoteRequest(form(change))).toEqual(request);
  });

  it("never sends an annotation type or positions", () => {
    const request = createNoteRequest(form({ highlightedText: "x", bookId: 1, chapterIndex: 1 }));
    expect(Object.keys(request)).not.toContain("annotation_type");
    expect(Object.keys(request)).not.toContain("position_start");
  });
});

describe("titleFromPassage", () => {
  it.each([
    ["short passage", "short passage"],
    ["a".repeat(60), "a".repeat(50)],
    ["读".repeat(60), "读".repeat(50)],
    // 49 units and an emoji that would end at unit 51: cut before it, not through it.
    [`${"a".repeat(49)}😀tail`, "a".repeat(49)],
    [`${"a".repeat(48)}😀tail`, `${"a".repeat(48)}😀`],
  ])("%s", (passage, title) => {
    expect(titleFromPassage(passage)).toBe(title);
    expect(() => encodeURIComponent(titleFromPassage(passage))).not.toThrow();
  });
});
