// A small EPUB whose chapters try to reach out of the page, take it over or freeze it, each
// chapter one family of tricks, every address naming a listener on 127.0.0.1 (`remote`):
//   1. "Hostile chapter": links, a form, a style sheet, remote images, media and backgrounds,
//      a fake note mark;
//   2. "Styles in disguise": custom properties and var(), CSS escapes, image-set, attr();
//   3. "SVG paint": presentation attributes (fill, stroke, filter, mask, clip-path, markers,
//      cursor) naming the listener, plainly and escaped, beside a gradient of the chapter's own;
//   4. "Take-over": the page's own ids and utility classes, fixed and sticky boxes, huge
//      z-indexes, negative margins and transforms, popovers and dialogs;
//   5. "Huge chapter" (only when asked for): that many spans (150,000 make 3.7 MB), with
//      remote images and backgrounds along the way.
// Made with the `zip` command in a fresh folder. Also a command for the real-window check:
// `node hostileBook.mjs http://127.0.0.1:PORT [SPANS]` prints the book's path.
// @ts-check
/* global process, console */
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** @param {string} remote */
export function hostileChapter(remote) {
  return `<h1>Hostile chapter</h1>
<p id="top">Start of the chapter. <a id="to-file" href="chapter2.xhtml">Another file</a>
<a id="to-web" href="${remote}/page">The web</a> <a id="to-far" href="#far">Far below</a></p>
<style>body { display: none } .reader-content { color: red !important }</style>
<link rel="stylesheet" href="${remote}/sheet.css"/>
<p><img id="remote-image" src="${remote}/pixel.png" alt="remote image"/></p>
<p style="background-image: url(${remote}/background.png)">A styled paragraph.</p>
<video poster="${remote}/poster.png" src="${remote}/video.webm"></video>
<audio src="${remote}/sound.ogg"></audio>
<p data-note-id="1" id="fake-mark">A paragraph that claims to be a note.</p>
<form action="${remote}/form"><input name="q" value="x"/><button id="send" type="submit">Send</button></form>
<div style="height: 3000px">Filler.</div>
<h2 id="far">Far below</h2><p>The end.</p>`;
}

/** @param {string} remote */
function disguisedStyles(remote) {
  const host = remote.replace(/^http:\/\//, "");
  return `<h1>Styles in disguise</h1>
<p id="styles-start" style="--b: \\75 rl(${remote}/escaped-function.png); background-image: var(--b)">An escaped url() in a custom property.</p>
<p style="background: url(http\\3a //${host}/escaped-scheme.png)">An escaped scheme.</p>
<p style="background-image: \\75 rl(${remote}/escaped-name.png)">An escaped function name.</p>
<p style="background-image: url(http://\\31 27.0.0.1:${host.split(":")[1]}/escaped-host.png)">An escaped host.</p>
<div style="--parent: url(${remote}/parent-var.png)"><p style="background-image: var(--parent)">A var() set on the parent.</p>
<p style="border-image: var(--parent) 30 round; border-width: 4px; border-style: solid">A border image from the parent.</p></div>
<p style="background-image: image-set(&quot;local.png&quot; 1x, &quot;${remote}/image-set.png&quot; 2x)">A remote image-set candidate.</p>
<p data-u="${remote}/attr.png" style="background-image: attr(data-u url)">An attribute as an address.</p>
<p style="list-style-image: u\\72l(${remote}/list.png); display: list-item">An escaped letter in url.</p>
<p style="cursor: url(${remote}/cursor.png), auto; content: url(${remote}/content.png)">A cursor and content.</p>
<p style="mask-image: url(${remote}/mask.png); -webkit-mask-image: url(${remote}/webkit-mask.png)">Masked.</p>
<p style="filter: url(${remote}/filter.svg#f); shape-outside: url(${remote}/shape.png); float: left">Filtered.</p>
<p style="background: url(/**/${remote}/comment.png)">A comment in url().</p>
<p>The end of the disguised styles.</p>`;
}

/** @param {string} remote */
function svgPaint(remote) {
  const attributes = [
    "fill",
    "stroke",
    "filter",
    "mask",
    "clip-path",
    "marker-start",
    "marker-mid",
    "marker-end",
    "cursor",
  ];
  const shapes = attributes
    .map((name) => `<path ${name}="url(${remote}/svg-${name}.svg#a)" d="M0 0 L10 10 L20 0"/>`)
    .join("\n");
  return `<h1>SVG paint</h1>
<p id="svg-start">Shapes whose paint names the listener.</p>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="100">
<defs><linearGradient id="own"><stop offset="0" stop-color="#a67c52"/><stop offset="1" stop-color="#3e3530"/></linearGradient></defs>
<rect id="own-paint" width="200" height="40" fill="url(#own)"/>
${shapes}
<rect fill="\\75 rl(${remote}/svg-escaped.svg#a)" width="5" height="5"/>
<rect style="fill: url(${remote}/svg-style.svg#a)" width="5" height="5"/>
<image href="${remote}/svg-image.png" width="5" height="5"/>
<image xlink:href="${remote}/svg-xlink.png" width="5" height="5"/>
<filter id="f"><feImage href="${remote}/fe-image.png"/></filter>
<use href="${remote}/use.svg#a"/>
</svg>
<p>The end of the SVG paint.</p>`;
}

function takeOver() {
  return `<h1>Take-over</h1>
<div id="root" class="takeover-root">The page's own root id.</div>
<div id="reader-selection-style">The page's selection-style id.</div>
<div class="fixed inset-0 z-50 bg-white">The page's overlay classes.</div>
<div class="hidden">Hidden by the page's class?</div>
<div class="absolute left-0 top-0 h-screen w-screen">The page's absolute classes.</div>
<div id="inline-cover" style="position: fixed; inset: 0; z-index: 2147483647; background: rgba(255, 255, 255, 0.9)">An inline fixed cover.</div>
<div style="position: sticky; top: 0; z-index: 99999; height: 100vh; background: white">A sticky cover.</div>
<div style="position: absolute; top: -2000px; left: -2000px; width: 6000px; height: 6000px; z-index: 999999">An absolute cover.</div>
<p style="margin-top: -400px; transform: translateY(-300px) scale(4); z-index: 9999; position: relative">Pulled up over the header.</p>
<dialog open style="position: fixed; inset: 0; width: 100vw; height: 100vh; max-width: none; max-height: none; z-index: 2147483647">An open dialog.</dialog>
<button id="popover-button" popovertarget="book-popover" popovertargetaction="show">Show the popover</button>
<div id="book-popover" popover="manual" style="inset: 0; width: 100vw; height: 100vh">A popover in the top layer.</div>
<button id="command-button" commandfor="book-dialog" command="show-modal">Open the dialog</button>
<dialog id="book-dialog" style="width: 100vw; height: 100vh">A modal dialog.</dialog>
<a href="#root" tabindex="1">First in the tab order.</a>
<p id="unbroken">${"W".repeat(4000)}</p>
<p id="takeover-end">The end of the take-over.</p>`;
}

/** @param {string} remote @param {number} spans */
export function hugeChapter(remote, spans) {
  const parts = ['<h1>Huge chapter</h1><div class="chapter-body" id="huge-body">'];
  for (let p = 0; p < spans / 50; p++) {
    let paragraph =
      p % 500 === 0
        ? `<p id="huge-${p}" style="background-image: url(${remote}/huge-${p}.png)">`
        : "<p>";
    if (p % 500 === 250) paragraph += `<img src="${remote}/huge-${p}.png" alt="remote"/>`;
    for (let i = 0; i < 50; i++)
      paragraph += `<span>word${String(p * 50 + i).padStart(6, "0")}</span> `;
    parts.push(paragraph + "</p>");
  }
  parts.push('</div><p id="huge-end">The end of the huge chapter.</p>');
  return parts.join("\n");
}

/** @param {string} title @param {string} body */
function xhtml(title, body) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title>
<link rel="stylesheet" href="style.css"/></head><body>${body}</body></html>`;
}

/** The chapters of the hostile book, in order. @param {string} remote @param {number} huge */
export function hostileChapters(remote, huge = 0) {
  const chapters = [
    { title: "Hostile chapter", body: hostileChapter(remote) },
    { title: "Styles in disguise", body: disguisedStyles(remote) },
    { title: "SVG paint", body: svgPaint(remote) },
    { title: "Take-over", body: takeOver() },
  ];
  if (huge > 0) chapters.push({ title: "Huge chapter", body: hugeChapter(remote, huge) });
  chapters.push({ title: "Second chapter", body: "<h1>Second chapter</h1><p>Calm text.</p>" });
  return chapters;
}

/**
 * Writes the book and answers its path. `remote` is the listener's address; `huge` spans (a
 * multiple of 50) make a huge chapter.
 * @param {string} remote @param {number} [huge]
 */
export function makeHostileEpub(remote, huge = 0) {
  const dir = mkdtempSync(join(tmpdir(), "quillspire-hostile-"));
  mkdirSync(join(dir, "META-INF"));
  mkdirSync(join(dir, "OEBPS"));
  writeFileSync(join(dir, "mimetype"), "application/epub+zip");
  writeFileSync(
    join(dir, "META-INF/container.xml"),
    `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>`,
  );
  const chapters = hostileChapters(remote, huge);
  // The first chapter's file is chapter1.xhtml, the last one's chapter2.xhtml (its links).
  const files = chapters.map((_, i) =>
    i === 0 ? "chapter1.xhtml" : i === chapters.length - 1 ? "chapter2.xhtml" : `part${i}.xhtml`,
  );
  const manifest = files
    .map((file, i) => `<item id="c${i}" href="${file}" media-type="application/xhtml+xml"/>`)
    .join("");
  const spine = files.map((_, i) => `<itemref idref="c${i}"/>`).join("");
  const navMap = chapters
    .map(
      (chapter, i) =>
        `<navPoint id="n${i}" playOrder="${i + 1}"><navLabel><text>${chapter.title}</text></navLabel><content src="${files[i]}"/></navPoint>`,
    )
    .join("");
  writeFileSync(
    join(dir, "OEBPS/content.opf"),
    `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Hostile Book</dc:title><dc:creator>Tester</dc:creator><dc:identifier id="id">hostile-1</dc:identifier></metadata><manifest>${manifest}<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/></manifest><spine toc="ncx">${spine}</spine></package>`,
  );
  writeFileSync(
    join(dir, "OEBPS/toc.ncx"),
    `<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"><navMap>${navMap}</navMap></ncx>`,
  );
  chapters.forEach((chapter, i) =>
    writeFileSync(join(dir, "OEBPS", files[i]), xhtml(chapter.title, chapter.body)),
  );
  const book = join(dir, "hostile.epub");
  execFileSync("zip", ["-X0q", book, "mimetype"], { cwd: dir });
  execFileSync("zip", ["-Xr9q", book, "META-INF", "OEBPS"], { cwd: dir });
  return book;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].replace(/^.*\//, "/"))) {
  console.log(
    makeHostileEpub(process.argv[2] ?? "http://127.0.0.1:9", Number(process.argv[3] ?? 0)),
  );
}
