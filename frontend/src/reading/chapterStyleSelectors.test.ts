// The page's style rules that can reach a chapter's own elements must not make the engine
// style again all of a parent's children when one is added: a long chapter is built piece by
// piece, so such a rule costs as much as the whole chapter again for every piece. Those are
// the positional pseudo-classes that count siblings (`:first-of-type`, `:nth-child()`,
// `:last-of-type`, ...) and the later-sibling combinator `~`; `:first-child`, `:last-child`
// and `+` look at one neighbour only.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import postcss from "postcss";
import { describe, expect, it } from "vitest";
import postcssConfig from "../../postcss.config.js";
import { readerStyles } from "./readerStyles";

// The tests run from the page's directory, whose Tailwind configuration names its sources.
const PAGE_ROOT = process.cwd();
const SIBLING_COUNTING = /:(?:nth-|first-of-type|last-of-type|only-of-type)/;

/** The selectors of a stylesheet, `:where()`/`:is()` lists spread out, negations dropped. */
function selectorsOf(css: string): string[] {
  const selectors: string[] = [];
  postcss.parse(css).walkRules((rule) => {
    if (rule.parent?.type === "atrule" && /keyframes/.test((rule.parent as postcss.AtRule).name))
      return;
    for (const selector of rule.selectors) selectors.push(...spread(dropNegations(selector)));
  });
  return selectors;
}

/** The end of the group opened at `open` (an opening parenthesis). */
function closing(text: string, open: number): number {
  let depth = 0;
  for (let at = open; at < text.length; at++) {
    if (text[at] === "(") depth++;
    else if (text[at] === ")" && --depth === 0) return at;
  }
  return text.length;
}

function dropNegations(selector: string): string {
  for (let at = selector.indexOf(":not("); at !== -1; at = selector.indexOf(":not(")) {
    selector = selector.slice(0, at) + selector.slice(closing(selector, at + 4) + 1);
  }
  return selector;
}

function splitTopLevel(list: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let at = 0; at < list.length; at++) {
    if (list[at] === "(" || list[at] === "[") depth++;
    else if (list[at] === ")" || list[at] === "]") depth--;
    else if (list[at] === "," && depth === 0) {
      parts.push(list.slice(start, at));
      start = at + 1;
    }
  }
  return [...parts, list.slice(start)].map((part) => part.trim());
}

function spread(selector: string): string[] {
  const match = /:(?:where|is)\(/.exec(selector);
  if (!match) return [selector];
  const open = match.index + match[0].length - 1;
  const end = closing(selector, open);
  const before = selector.slice(0, match.index);
  const after = selector.slice(end + 1);
  return splitTopLevel(selector.slice(open + 1, end)).flatMap((inner) =>
    spread(before + inner + after),
  );
}

/**
 * The parts of a selector a book element can be: a compound without a class or an id (the
 * book's own carry the book's prefix) that a descendant combinator reaches, or that follows
 * one of them, or a child of the chapter's own body.
 */
function bookReachable(selector: string): { combinator: string; compound: string }[] {
  const tokens = selector
    .replace(/\[[^\]]*\]/g, "[]")
    .replace(/\s*([>+~])\s*/g, " $1 ")
    .trim()
    .split(/\s+/);
  const reached: { combinator: string; compound: string }[] = [];
  let combinator = " ";
  let previousIsBook = false;
  let previous = "";
  for (const token of tokens) {
    if (token === ">" || token === "+" || token === "~") {
      combinator = token;
      continue;
    }
    const named = /[.#]/.test(token.replace(/\\./g, ""));
    const isBook: boolean =
      !named &&
      (combinator === " " ||
        previousIsBook ||
        (combinator === ">" && previous.includes(".reader-content")));
    if (isBook) reached.push({ combinator, compound: token });
    previousIsBook = isBook;
    previous = token;
    combinator = " ";
  }
  return reached;
}

function siblingCountingRules(css: string): string[] {
  return selectorsOf(css).filter((selector) =>
    bookReachable(selector).some(
      ({ combinator, compound }) => SIBLING_COUNTING.test(compound) || combinator === "~",
    ),
  );
}

async function pageStylesheet(): Promise<string> {
  const from = resolve(PAGE_ROOT, "src/index.css");
  const result = await postcss(postcssConfig.plugins).process(readFileSync(from, "utf8"), { from });
  return result.css;
}

/**
 * Selectors with a negation that reaches past the element itself (`:not(.a *)`, `:not(.a >
 * b)`): the engine walks the element's ancestors for it on every element the rule meets.
 */
function ancestorNegations(css: string): string[] {
  const found: string[] = [];
  postcss.parse(css).walkRules((rule) => {
    for (const selector of rule.selectors) {
      for (let at = selector.indexOf(":not("); at !== -1; at = selector.indexOf(":not(", at + 1)) {
        const inner = selector.slice(at + 5, closing(selector, at + 4));
        if (splitTopLevel(inner).some((part) => /[\s>+~]/.test(part.replace(/\[[^\]]*\]/g, "")))) {
          found.push(selector);
          break;
        }
      }
    }
  });
  return found;
}

describe("the style rules that reach a chapter's elements", () => {
  it("tell the sibling-counting selectors a book element can meet from the rest", () => {
    const css = `
      .prose :where(blockquote p:last-of-type)::after { content: close-quote; }
      .reader-content > li:nth-child(2n) { color: red; }
      .prose p ~ p { color: red; }
      .space-y-4 > :not([hidden]) ~ :not([hidden]) { margin-top: 1rem; }
      .prose :where(.prose > :first-child) { margin-top: 0; }
      .prose :where(tbody td:last-child, h2 + *) { padding: 0; }
      .panel li:nth-child(2):not(:first-of-type) { color: red; }
    `;
    expect(siblingCountingRules(css)).toEqual([
      ".prose blockquote p:last-of-type::after",
      ".reader-content > li:nth-child(2n)",
      ".prose p ~ p",
      ".panel li:nth-child(2)",
    ]);
  });

  it("hold none in the page's stylesheet, the chapter view's rules or its containment", async () => {
    const containment = readFileSync(
      resolve(PAGE_ROOT, "src/reading/chapterContainment.css"),
      "utf8",
    );
    const sheets = [await pageStylesheet(), readerStyles(), containment];
    expect(sheets.flatMap(siblingCountingRules)).toEqual([]);
  });
});

describe("the negations of the page's style rules", () => {
  it("tell those that look at an element's ancestors from those that look at it alone", () => {
    const css = `
      .prose :where(p):not(:where([class~="not-prose"],[class~="not-prose"] *)) { margin: 0; }
      .a:not(.b > .c) { color: red; }
      .space-y-4 > :not([hidden]) ~ :not([hidden]) { margin-top: 1rem; }
      .prose :where(p):not(.lead, [data-x="a b"]) { color: red; }
    `;
    expect(ancestorNegations(css)).toEqual([
      '.prose :where(p):not(:where([class~="not-prose"],[class~="not-prose"] *))',
      ".a:not(.b > .c)",
    ]);
  });

  it("hold none in the page's stylesheet: the typography rules style a chapter without one", async () => {
    const css = await pageStylesheet();
    expect(css).toContain(".prose :where(p)");
    expect(ancestorNegations(css)).toEqual([]);
  });
});
