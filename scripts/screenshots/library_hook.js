// Test hook of the large-library screenshots (scripts/screenshots/library-window.sh), injected
// by the shell only when QUILLSPIRE_TEST_HOOK names this file. The library holds the seeded
// books; the walk imports the corpus books on top (every second one with a saved position),
// then photographs the grid at its top, a card under the pointer, a card reached with Tab,
// the middle and the end of the list, in both themes, logging "QS-SHOTS shot NAME" at each
// state. QS_SHOTS = {language, books} and shots_common.js (the
// shared helpers) are prepended by the script.
(() => {
  const grid = () => document.querySelector('[data-testid="book-grid"]');
  const listed = () => Number(grid()?.getAttribute("data-book-count") ?? 0);
  const cards = () => [...document.querySelectorAll('[data-testid="book-card"]')];
  const scroller = () => document.querySelector('[data-testid="library-view"] main');
  const shot = async (name) => {
    await sleep(900);
    log("shot " + name);
    await sleep(1500);
  };

  async function seed() {
    const books = (await post("get_books")).ok;
    const seeded = books.length;
    if (books.some((b) => !b.title.startsWith("seeded_book_"))) return;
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
      () => listed() >= seeded + QS_SHOTS.books.length,
      "the imported books",
      60000,
    );
    // The last completion reloads the list once more.
    await sleep(3000);
  }

  async function walk(themeName) {
    scroller().scrollTop = 0;
    await shot(`${themeName}-library-top`);
    const hovered = cards()[1];
    hovered.dispatchEvent(new MouseEvent("mouseover", { bubbles: true }));
    await shot(`${themeName}-library-hover`);
    hovered.dispatchEvent(new MouseEvent("mouseout", { bubbles: true }));
    cards()[2].focus();
    await shot(`${themeName}-library-focus`);
    document.activeElement.blur();
    scroller().scrollTop = scroller().scrollHeight / 2;
    await shot(`${themeName}-library-middle`);
    scroller().scrollTop = scroller().scrollHeight;
    await shot(`${themeName}-library-end`);
    log(
      `state ${themeName}: ${listed()} books, ${cards().length} cards on the page, ` +
        `scroll height ${scroller().scrollHeight}`,
    );
  }

  async function run() {
    await loaded;
    if (localStorage.getItem("i18nextLng") !== QS_SHOTS.language) {
      localStorage.setItem("i18nextLng", QS_SHOTS.language);
      location.reload();
      return;
    }
    await waitFor(() => listed() > 0, "the grid", 60000);
    await seed();
    await walk("light");
    const toDark = [...document.querySelectorAll("button")].find((b) =>
      ["Switch to Dark Mode", "切换到夜间模式"].includes(b.getAttribute("title")),
    );
    toDark.click();
    await walk("dark");
    log("done");
  }
  run().catch((error) => log("fail " + String(error)));
})();
