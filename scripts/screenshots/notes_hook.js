// Test hook of the notes screenshots (scripts/screenshots/notes-window.sh), injected by the
// shell only when QUILLSPIRE_TEST_HOOK names this file. On a fresh data directory it imports
// Pride and Prejudice and makes tags, notes (one far longer than usual) and a few notes in the
// trash through the page's own command channel; then it walks the reading view's notes panels
// in both themes and logs "QS-SHOTS shot NAME" at each state to be photographed.
// QS_SHOTS = {language, books} and shots_common.js (the
// shared helpers) are prepended by the script.
(() => {
  const must = async (cmd, args) => {
    const answer = await post(cmd, args);
    if ("error" in answer) throw new Error(`${cmd}: ${answer.error}`);
    return answer.ok;
  };

  const byText = (root, selector, ...labels) =>
    [...root.querySelectorAll(selector)].find((element) =>
      labels.some(
        (label) =>
          element.textContent.trim() === label ||
          element.getAttribute("title") === label ||
          element.getAttribute("aria-label") === label,
      ),
    );
  const click = async (...labels) =>
    (
      await waitFor(
        () => byText(document, "button, [role=tab]", ...labels),
        labels.join(" / "),
      )
    ).click();
  const testId = (id) =>
    waitFor(() => document.querySelector(`[data-testid="${id}"]`), id);

  const TAGS = [
    "character",
    "marriage",
    "irony",
    "人物",
    "书信",
    "a-rather-long-tag-name-about-first-impressions-and-prejudice",
    "society",
    "讽刺",
  ];
  const PASSAGES = [
    "a single man in possession of a good fortune",
    "Netherfield Park is let at last",
    "Mrs. Long has just been here",
    "You want to tell me, and I have no objection to hearing it.",
    "a young man of large fortune from the north of England",
    null,
    "What is his name?",
    null,
  ];

  async function seed() {
    if ((await must("get_books")).length > 0) return;
    const file = QS_SHOTS.books.find((path) =>
      path.endsWith("txt_en_pride-and-prejudice.txt"),
    );
    const bookId = await must("import_book", { filePath: file });
    await waitFor(
      () => document.querySelector('[data-testid="book-card"]'),
      "the book's card",
      60000,
    );
    for (let tries = 0; tries < 100; tries++) {
      if ((await must("get_book_details", { id: bookId })).length > 0) break;
      await sleep(200);
    }
    const tagIds = [];
    for (const name of TAGS)
      tagIds.push((await must("create_tag", { name })).id);
    const titles = [
      "A truth universally acknowledged",
      "Netherfield 有了新房客",
      "Mrs. Long's news",
      "Mr. Bennet teases his wife",
      "Bingley's fortune",
      "A question about the opening chapter and the way the narrator sets up the marriage plot",
      "问名字",
      "Plain note without a passage",
    ];
    for (let i = 0; i < titles.length; i++) {
      const request = {
        title: titles[i],
        content:
          i % 3 === 0
            ? "The famous first line is ironic: it is the families, not the single men, who are in want.\nSecond paragraph of the note."
            : i % 3 === 1
              ? "关于这一段的想法：班纳特太太一心想把女儿嫁出去。"
              : "",
        book_id: bookId,
        chapter_index: 0,
        tag_ids: [tagIds[i % TAGS.length], tagIds[(i + 3) % TAGS.length]].slice(
          0,
          1 + (i % 2),
        ),
      };
      if (i % 4 !== 3) request.category_id = 1 + (i % 4);
      if (PASSAGES[i]) request.highlighted_text = PASSAGES[i];
      if (i % 2 === 0) request.annotation_type = "highlight";
      await must("create_note", { request });
    }
    await must("create_note", {
      request: {
        title: `A note far longer than usual ${"and its title goes on ".repeat(30)}`,
        content: "A long note, paragraph after paragraph.\n".repeat(25000),
        highlighted_text: "It is a truth universally acknowledged",
        book_id: bookId,
        chapter_index: 0,
        category_id: 2,
        tag_ids: tagIds,
      },
    });
    for (const title of ["Deleted yesterday", "An old idea", "删除的笔记"]) {
      const note = await must("create_note", {
        request: {
          title,
          highlighted_text: "a passage that was once marked",
          book_id: bookId,
        },
      });
      await must("delete_note", { id: note.id });
    }
  }

  const sidebar = () => testId("notes-sidebar");
  const panel = () => testId("note-detail-panel");
  const card = (title) =>
    waitFor(
      () =>
        [...document.querySelectorAll('[data-testid="note-card"]')].find((c) =>
          c.textContent.startsWith(title),
        ),
      "card " + title,
    );

  async function walk(themeName) {
    await testId("library-view");
    (await testId("book-card")).click();
    await testId("reading-view");
    await testId("chapter-html");
    (await card("A truth universally acknowledged")).click();
    await waitFor(
      () => document.querySelector('[data-testid="note-title"]'),
      "panel title",
    );
    // The contents drawer is open when the page starts; move it out of the way.
    (await testId("toc-drawer")).dispatchEvent(
      new MouseEvent("mouseleave", { bubbles: true }),
    );
    document
      .querySelector('[data-testid="toc-drawer"]')
      ?.dispatchEvent(new MouseEvent("mouseout", { bubbles: true }));
    await shot(`${themeName}-notes-columns`);

    await click("Advanced Filter", "高级筛选");
    await click("Question", "疑问");
    await click("#irony");
    await shot(`${themeName}-notes-filters`);
    await click("Clear All Filters", "清除所有筛选");
    await click("Advanced Filter", "高级筛选");

    (await card("A truth universally acknowledged")).click();
    await click("Edit", "编辑");
    const content = await waitFor(
      () =>
        document.querySelector('[data-testid="note-detail-panel"] textarea'),
      "content field",
    );
    typeInto(
      content,
      content.value + "\nAdded while looking at the screenshots.",
    );
    await waitFor(
      () =>
        /Saved|已保存/.test(
          document.querySelector('[data-testid="save-status"]')?.textContent ??
            "",
        ),
      "Saved",
      10000,
    );
    // "Saved" shows for 3 s only: taken at once.
    await shot(`${themeName}-notes-edit-saved`, 0);
    await click("Cancel", "取消");

    (await card("A note far longer than usual")).click();
    await waitFor(
      () =>
        (
          document.querySelector('[data-testid="note-title"]')?.textContent ??
          ""
        ).startsWith("A note far"),
      "long note",
    );
    await shot(`${themeName}-notes-long`);

    await click("Trash", "回收站");
    const entry = await testId("trash-entry");
    entry.querySelector("input[type=checkbox]").click();
    await testId("trash-selection-bar");
    await shot(`${themeName}-notes-trash`);
    await click("Notes", "笔记");

    // A passage selected in the chapter, as a mouse release leaves it.
    const paragraph = await waitFor(
      () =>
        [...document.querySelectorAll('[data-testid="chapter-html"] p')].find(
          (p) => p.textContent.length > 120,
        ),
      "a long paragraph",
    );
    const text = paragraph.firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, Math.min(90, text.textContent.length));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    paragraph.dispatchEvent(new MouseEvent("mouseup", { bubbles: true }));
    const toolbar = await testId("selection-toolbar");
    byText(toolbar, "button", "Create Note", "创建笔记").click();
    const dialog = await waitFor(
      () => document.querySelector("[role=dialog]"),
      "dialog",
    );
    const select = await waitFor(
      () =>
        dialog.querySelector("select")?.options.length > 2 &&
        dialog.querySelector("select"),
      "the dialog's categories",
    );
    await waitFor(
      () => byText(dialog, "button", "#character"),
      "the dialog's tags",
    );
    typeInto(select, select.options[2].value);
    select.dispatchEvent(new Event("change", { bubbles: true }));
    byText(dialog, "button", "#character").click();
    byText(dialog, "button", "#人物").click();
    await shot(`${themeName}-notes-create`);
    byText(dialog, "button", "Cancel", "取消").click();

    await click("Back to Library", "返回图书馆");
    await testId("library-view");
  }

  async function run() {
    if (!(await pageInLanguage())) return;
    await sleep(500);
    await seed();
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
