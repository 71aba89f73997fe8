// Cutting by UTF-16 code units never leaves half of a surrogate pair; chunks give the text back.
import { describe, expect, it } from "vitest";
import { breakablePieces, cutWithEllipsis, leadingCodeUnits, textChunks } from "./textCut";

describe("leadingCodeUnits", () => {
  it.each([
    ["short", 50, "short"],
    ["abcdef", 3, "abc"],
    ["阅读笔记", 2, "阅读"],
    ["ab😀cd", 3, "ab"],
    ["ab😀cd", 4, "ab😀"],
    ["😀😀", 1, ""],
  ])("%s cut to %i is %s", (text, limit, cut) => {
    expect(leadingCodeUnits(text, limit)).toBe(cut);
  });

  it("appends the ellipsis only to a longer text", () => {
    expect(cutWithEllipsis("a".repeat(30), 30)).toBe("a".repeat(30));
    expect(cutWithEllipsis("a".repeat(31), 30)).toBe(`${"a".repeat(30)}...`);
  });
});

describe("textChunks", () => {
  it("keeps a short text whole", () => {
    expect(textChunks("one\ntwo", 100)).toEqual(["one\ntwo"]);
  });

  it("ends chunks after a line break near the limit, else at the limit", () => {
    const text = `${"a".repeat(90)}\n${"b".repeat(150)}`;
    const chunks = textChunks(text, 100);
    expect(chunks[0]).toBe(`${"a".repeat(90)}\n`);
    expect(chunks.every((chunk) => chunk.length <= 100)).toBe(true);
    expect(chunks.join("")).toBe(text);
  });

  it("never splits a surrogate pair, and gives a megabyte back unchanged", () => {
    const text = "😀".repeat(600_000);
    const chunks = textChunks(text, 4096);
    expect(chunks.join("")).toBe(text);
    for (const chunk of chunks) expect(chunk.length % 2).toBe(0);
  });
});

describe("breakablePieces", () => {
  it("leaves ordinary text whole", () => {
    expect(breakablePieces("a few words, 和一些中文")).toEqual(["a few words, 和一些中文"]);
  });

  it("cuts long unbroken runs every 32 units, never inside a pair, and loses nothing", () => {
    const text = `Long ${"T".repeat(100)} then ${"😀".repeat(40)}`;
    const pieces = breakablePieces(text);
    expect(pieces.join("")).toBe(text);
    expect(pieces[0]).toBe(`Long ${"T".repeat(32)}`);
    for (const piece of pieces) expect(piece).not.toMatch(/\S{64}/u);
    for (const piece of pieces) expect(/^[\uDC00-\uDFFF]|[\uD800-\uDBFF]$/.test(piece)).toBe(false);
  });
});
