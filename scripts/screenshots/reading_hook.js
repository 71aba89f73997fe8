// Hook of scripts/screenshots/reading-window.sh: brings the real window to the state of one
// picture set and says when to take each picture ("QS-SHOT NAME"); the script takes it and the
// hook moves on after a pause. QS_BOOK, QS_THEME and QS_LANGUAGE are prepended by the script.
(() => {
  const say = (text) => console.log("QS-SHOT " + text);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];
  const loaded = new Promise((resolve) =>
    document.readyState === "complete"
      ? resolve()
      : window.addEventListener("load", resolve),
  );
  async function until(probe, what) {
    for (let i = 0; i < 400; i++) {
      const value = probe();
      if (value) return value;
      await sleep(50);
    }
    throw new Error("timed out waiting for " + what);
  }
  const mouse = (type, target) =>
    target.dispatchEvent(
      new MouseEvent(type, { bubbles: true, cancelable: true, view: window }),
    );

  async function run() {
    await loaded;
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    if (localStorage.getItem("i18nextLng") !== QS_LANGUAGE) {
      localStorage.setItem("i18nextLng", QS_LANGUAGE);
      location.reload();
      return;
    }
    const card = await until(
      () =>
        $$('[data-testid="book-card"]').find((c) =>
          c.textContent.includes(QS_BOOK),
        ),
      "the card",
    );
    if (QS_THEME === "dark") {
      const toggle = await until(
        () =>
          $$("button").find((b) =>
            /Dark Mode|夜间模式|深色/.test(
              b.title + b.getAttribute("aria-label"),
            ),
          ),
        "the theme button",
      );
      toggle.click();
    }
    card.click();
    await until(
      () =>
        $('[data-testid="chapter-html"] p, [data-testid="markdown-content"] p'),
      "the chapter",
    );
    await sleep(1500);
    say("chapter");
    await sleep(1200);
    // The pointer leaves the contents drawer, which then closes.
    const drawer = $('[data-testid="toc-drawer"]');
    drawer.dispatchEvent(
      new MouseEvent("mouseout", {
        bubbles: true,
        relatedTarget: document.body,
        view: window,
      }),
    );

    // A selection in a paragraph that holds no mark, brought on screen, as the mouse would
    // leave it.
    const paragraphs = $$(
      '[data-testid="chapter-html"] p, [data-testid="markdown-content"] p',
    ).filter(
      (p) =>
        p.textContent.trim().length > 20 &&
        !p.querySelector("[data-note-id]") &&
        p.firstChild?.nodeType === Node.TEXT_NODE,
    );
    const paragraph = paragraphs[1] ?? paragraphs[0];
    if (paragraph.getBoundingClientRect().top > innerHeight - 160) {
      paragraph.scrollIntoView({ block: "center" });
      await sleep(300);
    }
    const text = paragraph.firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(
      text,
      Math.min(
        text.textContent.length,
        /[\u4e00-\u9fff]/.test(text.textContent) ? 12 : 40,
      ),
    );
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    mouse("mouseup", paragraph);
    await until(() => $('[data-testid="selection-toolbar"]'), "the toolbar");
    await sleep(1500);
    say("toolbar");
    await sleep(1200);
    $(
      '[data-testid="selection-toolbar"] button[title="Explain"], [data-testid="selection-toolbar"] button[title="解释"]',
    ).click();
    await until(
      () =>
        $(
          '[data-testid="ai-explain-answer"], [data-testid="ai-explain-popover"] [role="alert"]',
        ),
      "the answer",
    );
    await sleep(1500);
    say("popover");
    await sleep(1200);
    say("done");
  }

  run().catch((error) => {
    say("FAIL " + String(error));
    say("done");
  });
})();
