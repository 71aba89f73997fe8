// What the chapter sanitiser takes out of a book's markup and what it keeps: each row is a
// piece of hostile (or ordinary) markup, the texts that must be gone from the sanitised
// markup and those that must stay. "evil.test" stands for a listener somewhere else.
import { describe, expect, it } from "vitest";
import { sanitizeBookMarkup } from "./sanitizeChapter";

const sanitize = (markup: string) => sanitizeBookMarkup(markup).innerHTML;

describe("chapter sanitiser", () => {
  it.each<[string, string, string[], string[]]>([
    // Scripts, handlers and script addresses.
    ["a script", "<p>a</p><script>alert(1)</script>", ["<script", "alert"], ["<p>a</p>"]],
    [
      "event handlers",
      '<p onclick="x()">a</p><img src="a.png" onerror="x()"><svg onload="x()"></svg>',
      ["onclick", "onerror", "onload"],
      ['src="a.png"', "<svg"],
    ],
    ["a javascript: link", '<a href="javascript:alert(1)">l</a>', ["javascript"], ["<a>l</a>"]],
    // Style sheets, frames, objects and page-level elements.
    ["a style sheet", "<style>body{display:none}</style><p>a</p>", ["<style", "display"], []],
    ["an SVG style sheet", "<svg><style>*{fill:red}</style></svg>", ["<style", "fill:red"], []],
    [
      "a linked style sheet",
      '<link rel="stylesheet" href="http://evil.test/x.css">',
      ["link", "evil"],
      [],
    ],
    ["a frame", '<iframe src="http://evil.test/"></iframe>', ["iframe", "evil"], []],
    ["an object", '<object data="http://evil.test/x"></object>', ["object", "evil"], []],
    ["an embed", '<embed src="http://evil.test/x">', ["embed", "evil"], []],
    ["a base address", '<base href="http://evil.test/">', ["base", "evil"], []],
    [
      "a refresh",
      '<meta http-equiv="refresh" content="0;url=http://evil.test/">',
      ["meta", "evil"],
      [],
    ],
    // Addresses that the web view would fetch by itself.
    ["a remote image", '<img src="http://evil.test/p.png" alt="x">', ["evil"], ['alt="x"']],
    ["a secure remote image", '<img src="https://evil.test/p.png">', ["evil"], ["<img>"]],
    ["a scheme-relative image", '<img src="//evil.test/p.png">', ["evil"], ["<img>"]],
    [
      "a remote srcset candidate",
      '<img src="a.png" srcset="a.png 1x, http://evil.test/b.png 2x">',
      ["evil", "srcset"],
      ['src="a.png"'],
    ],
    [
      "a remote poster and media",
      '<video poster="http://evil.test/p" src="http://evil.test/v"></video><audio src="https://evil.test/a"></audio>',
      ["evil"],
      ["<video>", "<audio>"],
    ],
    [
      "a remote media source",
      '<video><source src="http://evil.test/v.webm"></video>',
      ["evil"],
      ["<source>"],
    ],
    [
      "a remote table background",
      '<table background="http://evil.test/b"><tbody><tr><td>x</td></tr></tbody></table>',
      ["evil"],
      ["<td>x</td>"],
    ],
    [
      "a remote input image",
      '<input type="image" src="http://evil.test/i">',
      ["evil"],
      ['type="image"'],
    ],
    [
      "a remote SVG image",
      '<svg><image href="http://evil.test/i.png"></image><image xlink:href="http://evil.test/j.png"></image></svg>',
      ["evil"],
      ["<image>"],
    ],
    [
      "a remote SVG use and filter image",
      '<svg><use href="http://evil.test/s.svg#a"></use><filter><feImage href="http://evil.test/f.png"></feImage></filter></svg>',
      ["evil", "<use"],
      ["<feImage>"],
    ],
    [
      "a remote inline background",
      '<p style="color: red; background-image: url(http://evil.test/bg.png)">x</p>',
      ["evil"],
      ["color: red"],
    ],
    [
      "a remote image-set candidate",
      '<p style="background-image: image-set(&quot;a.png&quot; 1x, &quot;http://evil.test/b.png&quot; 2x)">x</p>',
      ["evil"],
      ["<p"],
    ],
    // Escapes, custom properties and substitutions in inline styles.
    [
      "an escaped scheme in url()",
      '<p style="background: url(http\\3a //evil.test/x)">x</p>',
      ["evil"],
      ["<p"],
    ],
    [
      "an escaped url function",
      '<p style="background-image: \\75 rl(http://evil.test/x)">x</p>',
      ["evil"],
      ["<p"],
    ],
    [
      "an escaped host",
      '<p style="background-image: url(http://\\65 vil.test/x)">x</p>',
      ["vil.test"],
      ["<p"],
    ],
    [
      "a custom property used by var()",
      '<p style="--b: \\75 rl(http://evil.test/x); background-image: var(--b)">x</p>',
      ["evil", "--b", "var("],
      ["<p"],
    ],
    [
      "a custom property set on a parent",
      '<div style="--b: url(http://evil.test/x)"><p style="background-image: var(--b)">x</p></div>',
      ["evil", "--b", "var("],
      ["<div", "<p"],
    ],
    [
      "an escaped var()",
      '<p style="background-image: v\\61 r(--page-image)">x</p>',
      ["v\\61", "var("],
      ["<p"],
    ],
    [
      "an attribute taken into a value",
      '<p data-u="http://evil.test/x" style="background-image: attr(data-u url)">x</p>',
      ["attr("],
      ['data-u="http://evil.test/x"'],
    ],
    [
      "a comment inside url()",
      '<p style="background: u\\72l(/**/http://evil.test/x)">x</p>',
      ["evil"],
      ["<p"],
    ],
    // SVG presentation attributes take only references into the chapter.
    ...[
      "fill",
      "stroke",
      "filter",
      "mask",
      "clip-path",
      "marker-start",
      "marker-mid",
      "marker-end",
      "cursor",
    ].map((name): [string, string, string[], string[]] => [
      `a remote ${name}`,
      `<svg><path ${name}="url(http://evil.test/p.svg#a)" d="M0 0"></path></svg>`,
      ["evil", `${name}=`],
      ['d="M0 0"'],
    ]),
    [
      "an escaped remote fill",
      '<svg><rect fill="\\75 rl(http://evil.test/p#a)"></rect></svg>',
      ["evil", "fill"],
      ["<rect>"],
    ],
    [
      "a fill from a custom property",
      '<svg><rect fill="var(--page-accent)"></rect></svg>',
      ["var("],
      ["<rect>"],
    ],
    // Book markup cannot pass for the page's.
    [
      "a fake note mark",
      '<p data-note-id="1" data-x="y">held</p>',
      ["data-note-id"],
      ['data-x="y"'],
    ],
    [
      "top-layer popovers and commands",
      '<button popovertarget="m" popovertargetaction="show">b</button><div id="m" popover="manual">x</div><button commandfor="d" command="show-modal">c</button><dialog id="d">d</dialog>',
      ["popover", "command"],
      ["<button>b</button>", "<dialog"],
    ],
    [
      "a positive tab index",
      '<a href="#x" tabindex="5">l</a><span tabindex="-1">s</span>',
      ['tabindex="5"'],
      ['tabindex="0"', 'tabindex="-1"'],
    ],
    // What stays: ordinary markup, embedded and local images, colours.
    [
      "a data: image",
      '<img src="data:image/png;base64,AA==">',
      [],
      ['src="data:image/png;base64,AA=="'],
    ],
    ["a local image", '<img src="images/p.png">', [], ['src="images/p.png"']],
    [
      "an inline colour",
      '<p style="color: rgb(1, 2, 3)">x</p>',
      [],
      ['style="color: rgb(1, 2, 3)"'],
    ],
    [
      "a form, which the chapter view never lets submit",
      '<form action="x"><input name="q"></form>',
      [],
      ["<form", "<input"],
    ],
  ])("%s", (_, markup, gone, kept) => {
    const clean = sanitize(markup);
    for (const text of gone) expect(clean).not.toContain(text);
    for (const text of kept) expect(clean).toContain(text);
  });

  it.each([
    "<title/>",
    "<title />",
    '<title lang="en"/>',
    '<TITLE\n/><script type="text/javascript" src="a.js"/>',
    '<style type="text/css"/><noscript/>',
    "<textarea/><xmp/><iframe/><noembed/><noframes/>",
  ])("keeps the body of an XHTML chapter whose head holds %j", (head) => {
    const body = sanitizeBookMarkup(
      `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>${head}</head><body><p>First</p><p>Last, with a <span class="w">word</span>.</p></body></html>`,
    );
    expect(body.textContent).toBe("FirstLast, with a word.");
    expect(body.querySelector("span")?.getAttribute("class")).toBe("user-content-w");
  });

  it.each([
    ["a title in text", "<p>&lt;title/&gt; stays a word</p>", "<title/> stays a word"],
    ["a slash in a quoted attribute", '<p title="a/>b">x</p><title a="/>"/><p>y</p>', "xy"],
  ])("reads %s as it stands", (_, markup, text) => {
    expect(sanitizeBookMarkup(markup).textContent).toBe(text);
  });

  it.each<[string, string, Array<[string, string, string]>]>([
    [
      "ids, names and classes",
      '<div id="root" class="fixed inset-0 z-50"><a name="n">x</a><p class="hidden">y</p></div>',
      [
        ["div", "id", "user-content-root"],
        ["div", "class", "user-content-fixed user-content-inset-0 user-content-z-50"],
        ["a", "name", "user-content-n"],
        ["p", "class", "user-content-hidden"],
      ],
    ],
    [
      "links and references to its ids",
      '<a href="#far">f</a><img usemap="#m"><label for="q">l</label><input id="q" aria-describedby="a b"><a href="other.xhtml#far">o</a>',
      [
        ["a", "href", "#user-content-far"],
        ["img", "usemap", "#user-content-m"],
        ["label", "for", "user-content-q"],
        ["input", "aria-describedby", "user-content-a user-content-b"],
        ["a:last-of-type", "href", "other.xhtml#far"],
      ],
    ],
    [
      "SVG references to its ids",
      '<svg><defs><linearGradient id="g"></linearGradient></defs><rect fill="url(#g)"></rect><text><textPath href="#g">t</textPath></text></svg>',
      [
        ["linearGradient", "id", "user-content-g"],
        ["rect", "fill", "url(#user-content-g)"],
        ["textPath", "href", "#user-content-g"],
      ],
    ],
    [
      "names already in it, once",
      '<p id="user-content-x" class="user-content-y">x</p>',
      [
        ["p", "id", "user-content-x"],
        ["p", "class", "user-content-y"],
      ],
    ],
  ])("puts into the book's namespace %s", (_, markup, expected) => {
    const body = sanitizeBookMarkup(markup);
    for (const [selector, attribute, value] of expected) {
      expect(body.querySelector(selector)?.getAttribute(attribute), selector).toBe(value);
    }
  });

  it.each(["fill: url(#g)", 'fill: url("#g")', "fill: url('#g'); stroke: url(#user-content-g)"])(
    "points the references of the style %j at the prefixed ids",
    (style) => {
      const body = sanitizeBookMarkup(
        `<svg><rect style="${style.replace(/"/g, "&quot;")}"></rect></svg>`,
      );
      const kept = body.querySelector("rect")?.getAttribute("style") ?? "";
      expect(kept.match(/#[\w-]+/g)?.every((id) => id === "#user-content-g")).toBe(true);
    },
  );
});
