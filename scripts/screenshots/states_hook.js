// Test hook of the states screenshots (scripts/screenshots/states-window.sh), injected by the
// shell only when QUILLSPIRE_TEST_HOOK names this file. On the library states_seed.sh made, it
// walks, in both themes: an import from the Import button (the script types the book's path
// into the file dialog on "QS-SHOTS pick PATH") with its notice before and after it changes in
// place; the AI configuration's refusals of numbers out of range; the reading view with its
// contents drawer as it starts and its handle under the keyboard's focus, the note the core
// cannot read, and the sidebar's empty date fields. On a library the program cannot open it
// takes the error screen. "QS-SHOTS shot NAME" marks each picture.
// QS_SHOTS = {language, books} and shots_common.js are prepended by the script.
(() => {
  const labelled = (element, labels) =>
    labels.some(
      (label) =>
        element.textContent.trim() === label ||
        element.getAttribute("title") === label ||
        element.getAttribute("aria-label") === label,
    );
  const find = (root, selector, ...labels) =>
    [...root.querySelectorAll(selector)]
      .filter((el) => labelled(el, labels))
      .at(-1);
  const click = async (...labels) =>
    (
      await waitFor(
        () => find(document, "button", ...labels),
        labels.join(" / "),
      )
    ).click();
  const $ = (selector) => document.querySelector(selector);
  const testId = (id) => waitFor(() => $(`[data-testid="${id}"]`), id);
  const noticeText = () =>
    [...document.querySelectorAll("[data-toast-type]")]
      .map((n) => n.textContent)
      .join(" | ");

  async function importNotice(themeName, book) {
    await click("Import EPUB", "导入 EPUB");
    log("pick " + QS_SHOTS.books.find((path) => path.endsWith(book)));
    await waitFor(
      () => /Processing|处理中/.test(noticeText()),
      "the processing notice",
      30000,
    );
    await shot(`${themeName}-import-processing`, 0);
    await waitFor(
      () => /Success|成功/.test(noticeText()),
      "the notice's outcome",
      60000,
    );
    await shot(`${themeName}-import-done`, 0);
  }

  async function aiRefusals(themeName) {
    await click("Global Settings", "全局设置");
    await click("AI Configuration", "AI 配置");
    await click("Configure", "配置");
    const dialog = await waitFor(
      () =>
        [...document.querySelectorAll("[role=dialog]")].find((d) =>
          d.querySelector("input[inputmode=decimal]"),
        ),
      "the AI configuration form",
    );
    const numbers = [
      ...dialog.querySelectorAll(
        "input[inputmode=decimal], input[inputmode=numeric]",
      ),
    ];
    typeInto(numbers[0], "5");
    if (numbers[1]) typeInto(numbers[1], "50");
    find(dialog, "button", "Save", "保存").click();
    await shot(`${themeName}-ai-refused`);
    find(dialog, "button", "Close").click();
    await sleep(300);
    await click("Close");
  }

  async function reading(themeName) {
    const card = await waitFor(
      () =>
        [...document.querySelectorAll('[data-testid="book-card"]')].find((c) =>
          c.textContent.includes("pride-and-prejudice"),
        ),
      "the text book's card",
    );
    card.click();
    await testId("chapter-html");
    await shot(`${themeName}-drawer-at-start`);
    (await testId("toc-handle")).focus();
    await shot(`${themeName}-drawer-handle-focused`, 300);
    const damaged = await waitFor(
      () =>
        [...document.querySelectorAll('[data-testid="note-card"]')].find((c) =>
          c.textContent.startsWith("A damaged note"),
        ),
      "the damaged note's card",
    );
    damaged.click();
    await testId("note-unreadable");
    await click("Advanced Filter", "高级筛选");
    await shot(`${themeName}-note-unreadable-and-dates`);
    await click("Advanced Filter", "高级筛选");
    await click("Back to Library", "返回图书馆");
    await testId("library-view");
  }

  async function errorScreen() {
    await shot("light-library-error");
    await click("Switch to Dark Mode", "切换到夜间模式");
    await shot("dark-library-error");
  }

  async function run() {
    if (!(await pageInLanguage())) return;
    const shown = await waitFor(
      () =>
        $('[data-testid="library-error"]') ?? $('[data-testid="book-card"]'),
      "the library or its error screen",
      60000,
    );
    if (shown.dataset.testid === "library-error") {
      await errorScreen();
    } else {
      for (const [themeName, book] of [
        ["light", "txt_zh_lunyu_utf16le_bom_crlf.txt"],
        ["dark", "md_zh_chinese-poetry-README.md"],
      ]) {
        if (themeName === "dark")
          await click("Switch to Dark Mode", "切换到夜间模式");
        await importNotice(themeName, book);
        await aiRefusals(themeName);
        await reading(themeName);
      }
    }
    log("done");
  }
  run().catch((error) => {
    log("fail " + String(error));
    log("done");
  });
})();
