// The decorated chapter markup: which passages get marks, how marks nest, and what of a
// hostile book's markup survives.
import { describe, expect, it } from "vitest";
import {
  decorateChapterHtml,
  HIGHLIGHT_CLASSES,
  UNDERLINE_CLASSES,
  type MarkedNote,
} from "./noteMarks";

const note = (id: number, text: string | null, type: string | null = "highlight"): MarkedNote => ({
  id,
  highlighted_text: text,
  annotation_type: type,
});

const decorate = (html: string, notes: MarkedNote[]) =>
  decorateChapterHtml(html, "html", notes, "View Note");

function parse(html: string): HTMLElement {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, "text/html").body;
  return body;
}

/** Each mark as "id:text", outer marks before the marks inside them. */
function marksOf(html: string): string[] {
  return [...parse(html).querySelectorAll("[data-note-id]")].map(
    (mark) => `${mark.getAttribute("data-note-id")}:${mark.textContent}`,
  );
}

describe("note marks", () => {
  it.each<[string, string, MarkedNote[], string[]]>([
    [
      "every occurrence, one id",
      "<p>tea and tea, then tea</p>",
      [note(1, "tea")],
      ["1:tea", "1:tea", "1:tea"],
    ],
    ["not across paragraphs", "<p>end of one</p><p>start of two</p>", [note(1, "one start")], []],
    ["not across emphasis", "<p>a <em>bold</em> move</p>", [note(1, "a bold move")], []],
    ["not across a link", '<p>see <a href="#x">here</a> now</p>', [note(1, "see here")], []],
    ["an ampersand", "<p>salt &amp; pepper</p>", [note(1, "salt & pepper")], ["1:salt & pepper"]],
    ["a less-than sign", "<p>1 &lt; 2</p>", [note(1, "1 < 2")], ["1:1 < 2"]],
    [
      "a stored reference",
      "<p>salt &amp; pepper</p>",
      [note(1, "salt &amp; pepper")],
      ["1:salt & pepper"],
    ],
    ["not inside a character reference", "<p>A&amp;B camp</p>", [note(1, "amp")], ["1:amp"]],
    [
      "a no-break space matches a space",
      "<p>Mr.&nbsp;Knightley</p>",
      [note(1, "Mr. Knightley")],
      ["1:Mr.\u00a0Knightley"],
    ],
    [
      "a space matches a no-break space",
      "<p>Mr. Knightley</p>",
      [note(1, "Mr.\u00a0Knightley")],
      ["1:Mr. Knightley"],
    ],
    [
      "a stored &nbsp;",
      "<p>Mrs.&nbsp;Weston came</p>",
      [note(1, "Mrs.&nbsp;Weston")],
      ["1:Mrs.\u00a0Weston"],
    ],
    ["other white space", "<p>a\u2009b\u3000c</p>", [note(1, "a b c")], ["1:a\u2009b\u3000c"]],
    [
      "literal special characters",
      "<p>f(x) = a+b* [c] ok</p>",
      [note(1, "f(x) = a+b* [c]")],
      ["1:f(x) = a+b* [c]"],
    ],
    ["a line break matches a space", "<p>two words</p>", [note(1, "two\nwords")], ["1:two words"]],
    [
      "a space matches a run",
      "<p>two \n   words</p>",
      [note(1, "two words")],
      ["1:two \n   words"],
    ],
    [
      "not in attributes",
      '<p><img alt="secret word" src="data:image/png;base64,AA=="><a href="#secret">x</a> secret</p>',
      [note(1, "secret")],
      ["1:secret"],
    ],
    ["case-sensitive", "<p>Rose and rose</p>", [note(1, "Rose")], ["1:Rose"]],
    ["empty passages are skipped", "<p>text</p>", [note(1, ""), note(2, null)], []],
    [
      "a fake mark of the book is dropped",
      '<p data-note-id="9">held text</p>',
      [note(1, "held")],
      ["1:held"],
    ],
  ])("%s", (_, html, notes, expected) => {
    expect(marksOf(decorate(html, notes))).toEqual(expected);
  });

  it("nests a shorter passage inside the longer one's mark, wherever the longer one stands", () => {
    const html = decorate("<p>the quick fox. A quick fox runs; quick</p>", [
      note(2, "quick"),
      note(1, "quick fox"),
    ]);
    const body = parse(html);
    const outer = [...body.querySelectorAll('[data-note-id="1"]')];
    expect(outer.map((m) => m.textContent)).toEqual(["quick fox", "quick fox"]);
    for (const mark of outer) {
      expect(mark.querySelector('[data-note-id="2"]')?.textContent).toBe("quick");
    }
    expect(marksOf(html)).toEqual(["1:quick fox", "2:quick", "1:quick fox", "2:quick", "2:quick"]);
  });

  it("gives no mark to a passage that would cross the edge of a longer one", () => {
    expect(
      marksOf(decorate("<p>one two three</p>", [note(1, "one two"), note(2, "two three")])),
    ).toEqual(["2:two three"]);
    // The longer passage is marked first, whatever the order of the list.
    expect(
      marksOf(
        decorate("<p>one two three</p>", [
          note(1, "two three x"),
          note(2, "one two"),
          note(3, "two three"),
        ]),
      ),
    ).toEqual(["3:two three"]);
  });

  it("marks one passage of two notes twice, the earlier note outside", () => {
    expect(marksOf(decorate("<p>same text</p>", [note(4, "same"), note(5, "same")]))).toEqual([
      "4:same",
      "5:same",
    ]);
  });

  it("does not overlap matches of one note", () => {
    expect(marksOf(decorate("<p>aaaa</p>", [note(1, "aa")]))).toEqual(["1:aa", "1:aa"]);
    expect(marksOf(decorate("<p>aaa</p>", [note(1, "aa")]))).toEqual(["1:aa"]);
  });

  it.each<[string | null, string]>([
    [null, HIGHLIGHT_CLASSES],
    ["highlight", HIGHLIGHT_CLASSES],
    ["underline", UNDERLINE_CLASSES],
    ["strike", UNDERLINE_CLASSES],
  ])("draws the type %j with its classes and the tooltip", (type, classes) => {
    const mark = parse(decorate("<p>word</p>", [note(1, "word", type)])).querySelector("span")!;
    expect(mark.className).toBe(classes);
    expect(mark.getAttribute("title")).toBe("View Note");
  });

  it("leaves text in SVG or MathML unmarked and whole", () => {
    const html = decorate(
      "<p>word</p><svg><text>word in a drawing</text></svg><math><mi>word</mi></math>",
      [note(1, "word")],
    );
    expect(marksOf(html)).toEqual(["1:word"]);
    expect(parse(html).querySelector("text")?.textContent).toBe("word in a drawing");
    expect(parse(html).querySelector("math")?.textContent).toBe("word");
  });

  it("keeps a Markdown chapter as it is, without marks", () => {
    const source = "# Part One\n\nword <b>raw</b>";
    expect(decorateChapterHtml(source, "markdown", [note(1, "word")], "View Note")).toBe(source);
  });

  it("keeps the chapter's markup whole around the marks", () => {
    const html = decorate(
      '<h2 id="c1" class="title">A <i>b</i></h2><p style="color: red">x word y</p>',
      [note(7, "word")],
    );
    const body = parse(html);
    const heading = body.querySelector("h2")!;
    // The book's names in its own namespace.
    expect([heading.id, heading.className, heading.innerHTML]).toEqual([
      "user-content-c1",
      "user-content-title",
      "A <i>b</i>",
    ]);
    expect(body.querySelector("p")?.getAttribute("style")).toBe("color: red");
    expect(body.querySelector("p")?.textContent).toBe("x word y");
  });
});

describe("hostile chapter markup", () => {
  const clean = (html: string) => parse(decorate(html, [note(1, "zzz")]));

  it.each<[string, string, string]>([
    ["a script", "<p>a</p><script>alert(1)</script>", "script"],
    ["a style sheet", "<style>body{display:none}</style><p>a</p>", "style"],
    [
      "a linked style sheet",
      '<link rel="stylesheet" href="http://127.0.0.1:9/x.css"><p>a</p>',
      "link",
    ],
    ["a frame", '<iframe src="https://example.invalid/"></iframe>', "iframe"],
    ["an object", '<object data="http://127.0.0.1:9/x.swf"></object>', "object"],
    ["a base address", '<base href="http://127.0.0.1:9/">', "base"],
    ["a refresh", '<meta http-equiv="refresh" content="0;url=http://127.0.0.1:9/">', "meta"],
    ["an SVG style sheet", "<svg><style>*{fill:red}</style></svg>", "svg style"],
  ])("removes %s", (_, html, selector) => {
    expect(clean(html).querySelector(selector)).toBeNull();
  });

  it("removes event handlers and javascript: addresses, keeps the elements", () => {
    const body = clean(
      '<p onclick="alert(1)" onmouseover="x()">a</p><a href="javascript:alert(1)">l</a><img src="x.png" onerror="alert(1)">',
    );
    expect(body.querySelector("p")?.getAttributeNames()).toEqual([]);
    expect(body.querySelector("a")?.hasAttribute("href")).toBe(false);
    expect(body.querySelector("img")?.getAttributeNames()).toEqual(["src"]);
  });

  it("keeps forms, which the chapter view never lets submit", () => {
    const body = clean(
      '<form action="http://127.0.0.1:9/"><input name="q"><button>Go</button></form>',
    );
    expect(body.querySelector("form input")).not.toBeNull();
  });

  it.each<[string, string, string, string | null]>([
    ["a remote image", '<img src="http://127.0.0.1:9/p.png">', "img", null],
    ["a secure remote image", '<img src="https://example.invalid/p.png">', "img", null],
    ["a protocol-relative image", '<img src="//example.invalid/p.png">', "img", null],
    [
      "a data: image",
      '<img src="data:image/png;base64,AA==">',
      "img",
      "data:image/png;base64,AA==",
    ],
    ["a local image", '<img src="images/p.png">', "img", "images/p.png"],
    ["a remote video poster", '<video poster="http://127.0.0.1:9/p.png"></video>', "video", null],
    ["remote media", '<audio src="http://127.0.0.1:9/a.ogg"></audio>', "audio", null],
    [
      "a remote media source",
      '<video><source src="http://127.0.0.1:9/v.webm"></video>',
      "source",
      null,
    ],
    [
      "a remote table background",
      '<table background="http://127.0.0.1:9/b.png"><tr><td>x</td></tr></table>',
      "table",
      null,
    ],
  ])("drops the address of %s", (_, html, selector, kept) => {
    const element = clean(html).querySelector(selector)!;
    const address =
      element.getAttribute("src") ??
      element.getAttribute("poster") ??
      element.getAttribute("background");
    expect(address).toBe(kept);
  });

  it("drops remote candidates of srcset and remote addresses in inline styles", () => {
    const body = clean(
      '<img src="a.png" srcset="a.png 1x, http://127.0.0.1:9/b.png 2x">' +
        '<p style="color: red; background-image: url(http://127.0.0.1:9/bg.png)">x</p>' +
        '<p style="background: url(&quot;data:image/png;base64,AA==&quot;)">y</p>',
    );
    expect(body.querySelector("img")?.hasAttribute("srcset")).toBe(false);
    const [remote, embedded] = body.querySelectorAll("p");
    expect(remote.getAttribute("style")).toBe("color: red;");
    expect(embedded.getAttribute("style")).toContain("data:image/png");
  });

  it("drops the remote href of an SVG image", () => {
    const body = clean('<svg><image href="http://127.0.0.1:9/i.png"></image></svg>');
    expect(body.querySelector("image")?.hasAttribute("href") ?? false).toBe(false);
  });
});
