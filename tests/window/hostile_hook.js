// Test hook of scripts/tests.d/42-window-hostile-book.sh, injected into the real window: opens
// the hostile book, follows its links, submits its form and jumps to a place in the chapter,
// then reports each check on the console ("QS-HOSTILE PASS name" or "QS-HOSTILE FAIL name").
(() => {
  const report = (text) => console.log("QS-HOSTILE " + text);
  const check = (name, ok, detail) =>
    report(
      (ok ? "PASS " : "FAIL ") +
        name +
        (ok ? "" : " " + JSON.stringify(detail)),
    );
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const $ = (selector) => document.querySelector(selector);
  const loaded = new Promise((resolve) =>
    document.readyState === "complete"
      ? resolve()
      : window.addEventListener("load", resolve),
  );
  async function until(probe, what) {
    for (let i = 0; i < 600; i++) {
      const value = probe();
      if (value) return value;
      await sleep(50);
    }
    throw new Error("timed out waiting for " + what);
  }

  async function run() {
    await loaded;
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    const card = await until(
      () =>
        [...document.querySelectorAll('[data-testid="book-card"]')].find((c) =>
          c.textContent.includes("Hostile Book"),
        ),
      "the book's card",
    );
    card.click();
    const html = await until(
      () => $('[data-testid="chapter-html"] #top'),
      "the chapter",
    );
    const address = location.href;
    window.__qsMarker = 42;
    for (const id of ["to-file", "to-web", "send", "to-far"])
      $("#" + id).click();
    await sleep(1500);
    const area = $('[data-testid="chapter-area"]');
    // The in-page jump is a positive result, so a busy machine gets longer to show it.
    for (let i = 0; i < 85 && area.scrollTop <= 1000; i++) await sleep(100);
    check(
      "stays",
      location.href === address && window.__qsMarker === 42,
      location.href,
    );
    check("anchor-scrolls", area.scrollTop > 1000, area.scrollTop);
    check(
      "no-fake-mark",
      !$("#fake-mark").hasAttribute("data-note-id"),
      $("#fake-mark").outerHTML,
    );
    check(
      "no-style",
      html
        .closest('[data-testid="chapter-html"]')
        .querySelector("style, link") === null,
      "",
    );
    check(
      "image-inert",
      !$("#remote-image").hasAttribute("src"),
      $("#remote-image").outerHTML,
    );
    check("visible", getComputedStyle(document.body).display !== "none", "");
    report("done");
  }

  run().catch((error) => {
    report("FAIL run " + JSON.stringify(String(error)));
    report("done");
  });
})();
