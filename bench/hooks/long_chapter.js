// Page side of bench/long_chapter_bench.sh, for the real window (the shell's test hook) and
// headless chromium (an init script) alike: opens the "Hostile Book", then its "Huge chapter"
// from the contents, and times from the click: the first frame that shows the chapter's first
// word, the longest gap between two frames until the chapter is whole (how long the page did
// not answer at a stretch), and the chapter whole (the page's building mark gone), with its
// note marks counted. Prints "QS-LONG result {json}" or "QS-LONG FAIL reason", then "QS-DONE"
// or "QS-FAIL" (the end bench/lib/chromium_page.mjs waits for).
(() => {
  localStorage.setItem("hasSeenFirstTimeHint", "true");
  const report = (text) => console.log("QS-LONG " + text);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];
  async function until(probe, what, tries = 2400) {
    for (let i = 0; i < tries; i++) {
      const value = probe();
      if (value) return value;
      await sleep(50);
    }
    throw new Error("timed out waiting for " + what);
  }
  const html = () => $('[data-testid="chapter-html"]');

  async function run() {
    const card = await until(
      () =>
        $$('[data-testid="book-card"]').find((c) =>
          c.textContent.includes("Hostile Book"),
        ),
      "the book's card",
    );
    card.click();
    await until(() => $('[data-testid="chapter-title"]'), "the reading view");
    await sleep(1000);
    const entry = await until(
      () =>
        $$('[data-testid="table-of-contents"] button').find(
          (b) => b.textContent.trim() === "Huge chapter",
        ),
      "the contents entry",
    );
    const clicked = performance.now();
    let shown = null;
    let built = null;
    let last = clicked;
    let longestGap = 0;
    const gaps = [];
    const frames = new Promise((resolve) => {
      const frame = (now) => {
        longestGap = Math.max(longestGap, now - last);
        if (now - last > 200)
          gaps.push([Math.round(last - clicked), Math.round(now - last)]);
        last = now;
        const body = html();
        if (shown === null && body?.textContent.includes("word000000"))
          shown = now;
        if (shown !== null && !body.hasAttribute("data-chapter-building")) {
          built = now;
          resolve();
          return;
        }
        if (now - clicked > 600_000) return resolve();
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    // When the page's script takes the building mark away: the rest is the engine's work.
    let unmarked = null;
    const observer = new MutationObserver(() => {
      const body = html();
      if (
        unmarked === null &&
        shown !== null &&
        body &&
        !body.hasAttribute("data-chapter-building")
      )
        unmarked = performance.now();
    });
    observer.observe(document.body, {
      subtree: true,
      attributes: true,
      attributeFilter: ["data-chapter-building"],
    });
    entry.click();
    await frames;
    observer.disconnect();
    if (built === null)
      throw new Error("the chapter was not whole after 600 s");
    report(
      "result " +
        JSON.stringify({
          shownMs: Math.round(shown - clicked),
          longestGapMs: Math.round(longestGap),
          wholeMs: Math.round(built - clicked),
          scriptDoneMs:
            unmarked === null ? null : Math.round(unmarked - clicked),
          marks: html().querySelectorAll("[data-note-id]").length,
          // The gaps over 200 ms: [from, length] after the click.
          gaps: gaps.sort((a, b) => b[1] - a[1]).slice(0, 5),
        }),
    );
  }

  const start = () =>
    run().then(
      () => console.log("QS-DONE"),
      (error) => {
        report("FAIL " + error.message);
        console.log("QS-FAIL");
      },
    );
  if (document.readyState === "complete") start();
  else window.addEventListener("load", start);
})();
