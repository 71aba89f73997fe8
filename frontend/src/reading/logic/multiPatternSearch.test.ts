// The one-pass search against a plain search per pattern, on texts with overlapping,
// repeated, short and long patterns.
import { describe, expect, it } from "vitest";
import { findAllOccurrences } from "./multiPatternSearch";

function oneByOne(text: string, patterns: string[]) {
  const found: Array<{ pattern: number; start: number }> = [];
  for (let start = 0; start < text.length; start++) {
    patterns.forEach((pattern, index) => {
      if (pattern && text.startsWith(pattern, start)) found.push({ pattern: index, start });
    });
  }
  return found;
}

describe("one-pass search", () => {
  it.each<[string, string[]]>([
    ["aaaaaa", ["aa", "aaaa", "a"]],
    ["the cat sat on the mat; the cat", ["the cat", "cat", "at", "the", "mat; the", ""]],
    ["闲敲棋子落灯花，灯花落", ["灯花", "棋子落灯花", "落"]],
    ["abcdabcdabcd", ["bcda", "abcdabcd", "dabc", "x"]],
  ])("finds in %j what a search per pattern finds", (text, patterns) => {
    expect(findAllOccurrences(text, patterns)).toEqual(oneByOne(text, patterns));
  });
});
