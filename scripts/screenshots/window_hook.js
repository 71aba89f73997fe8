// Test hook of the window screenshots (scripts/screenshots/window-screens.sh), injected by the
// shell only when QUILLSPIRE_TEST_HOOK names this file. It walks the page through the library,
// the analytics view, the dialogs and the reading view in both themes and logs
// "QS-SHOTS shot NAME" at each state to be photographed; the script takes the picture during
// the pause that follows. QS_SHOTS = {language, books} and shots_common.js (the
// shared helpers) are prepended by the script.
(() => {
  // A control by its text or title in either language.
  const control = (...labels) =>
    waitFor(
      () =>
        [
          ...document.querySelectorAll("button, [role=button], [role=tab]"),
        ].find((element) =>
          labels.some(
            (label) =>
              element.textContent.trim() === label ||
              element.getAttribute("title") === label ||
              element.getAttribute("aria-label") === label,
          ),
        ),
      labels.join(" / "),
    );
  const click = async (...labels) => (await control(...labels)).click();
  const testId = (id) =>
    waitFor(() => document.querySelector(`[data-testid="${id}"]`), id);
  const shot = async (name) => {
    await sleep(700);
    log("shot " + name);
    await sleep(1500);
  };

  async function seed() {
    const books = await post("get_books");
    if (books.ok.length >= QS_SHOTS.books.length) return false;
    // Every second book gets a saved position, so that the cards show their percentages.
    for (const [n, filePath] of QS_SHOTS.books.entries()) {
      const added = await post("import_book", { filePath });
      if (n % 2 === 0 && "ok" in added)
        await post("save_reading_progress", {
          bookId: added.ok,
          chapterIndex: 2,
          scrollOffset: 0,
        });
    }
    await waitFor(
      () =>
        document.querySelectorAll('[data-testid="book-card"]').length >=
        QS_SHOTS.books.length,
      "the imported cards",
      60000,
    );
    return true;
  }

  async function walk(themeName) {
    await testId("library-view");
    await testId("book-card");
    await shot(`${themeName}-library`);
    (await testId("book-card")).focus();
    await shot(`${themeName}-library-focus`);
    document.activeElement.blur();

    await click("Global Settings", "全局设置");
    await shot(`${themeName}-settings-ai`);
    const dialog = await waitFor(
      () => document.querySelector("[role=dialog]"),
      "settings",
    );
    [...dialog.querySelectorAll("button")]
      .find((b) => !b.getAttribute("role") && /AI/.test(b.textContent))
      ?.click();
    await waitFor(
      () => document.querySelectorAll("[role=dialog]").length === 2,
      "AI dialog",
    );
    await shot(`${themeName}-ai-config`);
    document
      .querySelectorAll("[role=dialog]")[1]
      .querySelector('button[aria-label="Close"]')
      .click();
    await click("General", "通用");
    await click("Change Language");
    await shot(`${themeName}-settings-language`);
    (await testId("language-menu-backdrop")).click();
    document.querySelector('[role=dialog] button[aria-label="Close"]').click();

    await click("Analytics", "统计");
    await testId("analytics-view");
    await shot(`${themeName}-analytics`);
    await click("Library", "图书馆");
    await testId("library-view");

    localStorage.removeItem("hasSeenFirstTimeHint");
    (await testId("book-card")).click();
    await testId("reading-view");
    await waitFor(
      () => document.querySelector("[role=dialog]"),
      "first-time hint",
      5000,
    );
    await shot(`${themeName}-reading-hint`);
    document.querySelector('[role=dialog] button[aria-label="Close"]').click();
    await click("Back to Library", "返回图书馆");
    await testId("library-view");
  }

  async function run() {
    await loaded;
    if (localStorage.getItem("i18nextLng") !== QS_SHOTS.language) {
      localStorage.setItem("i18nextLng", QS_SHOTS.language);
      location.reload();
      return;
    }
    await sleep(500);
    if (await seed()) await shot("light-library-notices");
    await walk("light");
    await click("Switch to Dark Mode", "切换到夜间模式");
    await walk("dark");
    log("done");
  }
  run().catch((error) => {
    log("fail " + String(error));
    log("done");
  });
})();
