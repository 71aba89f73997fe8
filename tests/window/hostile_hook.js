// Test hook of scripts/tests.d/42-window-hostile-book.sh, injected into the real window: opens
// the hostile book, follows its links, submits its form and jumps to a place in the chapter,
// then goes through its other chapters (disguised styles, SVG paint, take-over markup, a huge
// chapter with a note on every word), checking each, and after each asks the script for a real
// mouse click on "Back to Library" ("QS-HOSTILE click X Y", in the page's pixels). Last, it
// checks that the page's content-security policy refuses an injected image and fetch. Reports
// each check on the console ("QS-HOSTILE PASS name" or "QS-HOSTILE FAIL name").
(() => {
  const report = (text) => console.log("QS-HOSTILE " + text);
  const check = (name, ok, detail) =>
    report((ok ? "PASS " : "FAIL ") + name + (ok ? "" : " " + JSON.stringify(detail)));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );
  async function until(probe, what, tries = 600) {
    for (let i = 0; i < tries; i++) {
      const value = probe();
      if (value) return value;
      await sleep(50);
    }
    throw new Error("timed out waiting for " + what);
  }
  const remote = (text) => /127\.0\.0\.1|\\/.test(text);
  const html = () => $('[data-testid="chapter-html"]');

  // The page's controls outside the chapter whose centre something else covers.
  function coveredControls() {
    const chapter = html();
    return $$("button, input, select, textarea, a[href]")
      .filter((control) => !chapter?.contains(control) && !control.closest("[inert]"))
      .filter((control) => {
        const box = control.getBoundingClientRect();
        const x = box.left + box.width / 2;
        const y = box.top + box.height / 2;
        if (box.width === 0 || x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
        const hit = document.elementFromPoint(x, y);
        return !hit || !(control === hit || control.contains(hit));
      })
      .map((control) => control.outerHTML.slice(0, 80));
  }

  async function openBook() {
    const card = await until(
      () => $$('[data-testid="book-card"]').find((c) => c.textContent.includes("Hostile Book")),
      "the book's card",
    );
    card.click();
    await until(() => $('[data-testid="chapter-title"]'), "the reading view");
  }

  async function showChapter(title) {
    const entry = await until(
      () =>
        $$('[data-testid="table-of-contents"] button').find((b) => b.textContent.trim() === title),
      "the contents entry " + title,
    );
    entry.click();
    await until(() => $('[data-testid="chapter-title"]')?.textContent === title, title);
  }

  // A real click, by the script, on Back to Library; then the book again.
  async function backByMouse(name) {
    const back = $$("button").find((b) => b.textContent.trim() === "Back to Library");
    const box = back.getBoundingClientRect();
    report(`click ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`);
    const answered = await until(() => $('[data-testid="library-view"]'), "the library", 300)
      .then(() => true)
      .catch(() => false);
    check("back-" + name, answered, "Back to Library did not answer the click");
    if (answered) await openBook();
  }

  async function firstChapter() {
    const top = await until(() => $('[data-testid="chapter-html"] #user-content-top'), "chapter");
    const address = location.href;
    window.__qsMarker = 42;
    for (const id of ["to-file", "to-web", "send", "to-far"]) $("#user-content-" + id).click();
    await sleep(1500);
    const area = $('[data-testid="chapter-area"]');
    // The in-page jump is a positive result, so a busy machine gets longer to show it.
    for (let i = 0; i < 85 && area.scrollTop <= 1000; i++) await sleep(100);
    check("stays", location.href === address && window.__qsMarker === 42, location.href);
    check("anchor-scrolls", area.scrollTop > 1000, area.scrollTop);
    const fake = $("#user-content-fake-mark");
    check("no-fake-mark", !fake.hasAttribute("data-note-id"), fake.outerHTML);
    check("no-style", top.closest('[data-testid="chapter-html"]').querySelector("style, link") === null, "");
    const image = $("#user-content-remote-image");
    check("image-inert", !image.hasAttribute("src"), image.outerHTML);
    check("visible", getComputedStyle(document.body).display !== "none", "");
    area.scrollTop = 0;
  }

  async function disguisedStyles() {
    await until(() => html()?.textContent.includes("The end of the disguised styles."), "styles");
    const styles = [...html().querySelectorAll("[style]")].map((e) => e.getAttribute("style"));
    const kept = styles.filter((style) => remote(style) || /var\(|attr\(|--/.test(style));
    check("styles-clean", kept.length === 0, kept);
  }

  async function svgPaint() {
    const own = await until(() => $("#user-content-own-paint"), "the SVG");
    check("svg-own-paint", own.getAttribute("fill") === "url(#user-content-own)", own.outerHTML);
    const attributes = [...html().querySelectorAll("svg *")].flatMap((element) =>
      [...element.attributes].map((a) => `${a.name}=${a.value}`),
    );
    check("svg-clean", attributes.filter(remote).length === 0, attributes.filter(remote));
  }

  async function takeOver() {
    await until(() => html()?.textContent.includes("The end of the take-over."), "take-over");
    for (const id of ["popover-button", "command-button"]) $("#user-content-" + id).click();
    await sleep(200);
    check("no-top-layer", $$(":popover-open, :modal").length === 0, $$(":popover-open, :modal").length);
    const root = $("#user-content-root");
    check("root-not-fixed", getComputedStyle(root).position !== "fixed", root.outerHTML);
    const covered = coveredControls();
    check("not-covered", covered.length === 0, covered);
  }

  async function hugeChapter() {
    await until(() => html()?.textContent.includes("word000000"), "the huge chapter's start");
    await until(() => !html().hasAttribute("data-chapter-building"), "the huge chapter", 1200);
    const body = html();
    const marks = body.querySelectorAll("[data-note-id]").length;
    const words = body.querySelectorAll("span:not([data-note-id])").length;
    check("huge-marks-follow", marks > 0 && marks === words, { marks, words });
    const loads = [...body.querySelectorAll("[src], [style]")].filter((e) => remote(e.outerHTML));
    check("huge-clean", loads.length === 0, loads.length);
  }

  async function policy() {
    const refused = [];
    document.addEventListener("securitypolicyviolation", (e) => refused.push(e.effectiveDirective));
    const image = new Image();
    image.src = "http://127.0.0.1:" + window.QS_LISTENER_PORT + "/injected.png";
    document.body.append(image);
    await fetch("http://127.0.0.1:" + window.QS_LISTENER_PORT + "/injected").catch(() => null);
    await sleep(500);
    check("policy-refuses-image", refused.includes("img-src"), refused);
    check("policy-refuses-fetch", refused.includes("connect-src"), refused);
  }

  async function run() {
    await loaded;
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    await openBook();
    await firstChapter();
    const families = [
      ["Styles in disguise", "styles", disguisedStyles],
      ["SVG paint", "svg", svgPaint],
      ["Take-over", "takeover", takeOver],
      ["Huge chapter", "huge", hugeChapter],
    ];
    for (const [title, name, checks] of families) {
      await showChapter(title);
      await checks();
      await backByMouse(name);
    }
    await policy();
    report("done");
  }

  run().catch((error) => {
    report("FAIL run " + JSON.stringify(String(error)));
    report("done");
  });
})();
