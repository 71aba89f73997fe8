// A small EPUB whose chapter tries to leave the application, restyle it, fake a note mark and
// load from a listener on 127.0.0.1: links, a form, a style sheet, remote images, media and
// backgrounds. Made with the `zip` command in a fresh folder. Also a command for the real-window
// check: `node hostileBook.mjs http://127.0.0.1:PORT` prints the book's path.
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

/** @param {string} title @param {string} body */
function xhtml(title, body) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title>
<link rel="stylesheet" href="style.css"/></head><body>${body}</body></html>`;
}

/** Writes the book and answers its path. `remote` is the listener's address. */
/** @param {string} remote */
export function makeHostileEpub(remote) {
  const dir = mkdtempSync(join(tmpdir(), "quillspire-hostile-"));
  mkdirSync(join(dir, "META-INF"));
  mkdirSync(join(dir, "OEBPS"));
  writeFileSync(join(dir, "mimetype"), "application/epub+zip");
  writeFileSync(
    join(dir, "META-INF/container.xml"),
    `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>`,
  );
  writeFileSync(
    join(dir, "OEBPS/content.opf"),
    `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Hostile Book</dc:title><dc:creator>Tester</dc:creator><dc:identifier id="id">hostile-1</dc:identifier></metadata><manifest><item id="c1" href="chapter1.xhtml" media-type="application/xhtml+xml"/><item id="c2" href="chapter2.xhtml" media-type="application/xhtml+xml"/><item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/></manifest><spine toc="ncx"><itemref idref="c1"/><itemref idref="c2"/></spine></package>`,
  );
  writeFileSync(
    join(dir, "OEBPS/toc.ncx"),
    `<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"><navMap><navPoint id="n1" playOrder="1"><navLabel><text>Hostile chapter</text></navLabel><content src="chapter1.xhtml"/></navPoint><navPoint id="n2" playOrder="2"><navLabel><text>Second chapter</text></navLabel><content src="chapter2.xhtml"/></navPoint></navMap></ncx>`,
  );
  writeFileSync(join(dir, "OEBPS/chapter1.xhtml"), xhtml("One", hostileChapter(remote)));
  writeFileSync(
    join(dir, "OEBPS/chapter2.xhtml"),
    xhtml("Two", "<h1>Second chapter</h1><p>Calm text.</p>"),
  );
  const book = join(dir, "hostile.epub");
  execFileSync("zip", ["-X0q", book, "mimetype"], { cwd: dir });
  execFileSync("zip", ["-Xr9q", book, "META-INF", "OEBPS"], { cwd: dir });
  return book;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].replace(/^.*\//, "/"))) {
  console.log(makeHostileEpub(process.argv[2] ?? "http://127.0.0.1:9"));
}
