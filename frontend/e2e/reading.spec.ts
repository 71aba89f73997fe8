// The reading view against the real core, on corpus books: the saved chapter and offset, the
// percentage after going back, the GBK text, the Markdown book, a highlight made with the
// mouse, and the explanation popover without and with a (fake) language-model service. Hostile
// books are in hostile.spec.ts.
import type { AIConfig, ChapterInfo, Note, ReadingProgress } from "../src/core/types";
import { startFakeLanguageModel } from "./support/fakeLanguageModel";
import { expect, test } from "./support/fixtures";
import { chapterArea, chapterTitle, openBook, openLibrary, selectPassage } from "./support/reading";

test("an EPUB opens at the saved chapter and offset; going back shows the new percentage", async ({
  app,
  core,
}) => {
  const id = await core.importBook("epub2_pandoc_emma_cover.epub");
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  expect(chapters.length).toBeGreaterThan(5);
  const target = 4;
  const page = await openLibrary(app);
  await openBook(page, /Emma/);
  await expect(chapterTitle(page)).toHaveText(chapters[0].title);

  const toc = page.getByTestId("table-of-contents");
  await expect(toc.getByRole("button")).toHaveCount(chapters.length);
  await toc.getByRole("button").nth(target).click();
  await expect(chapterTitle(page)).toHaveText(chapters[target].title);
  await expect(page.getByTestId("chapter-html")).not.toBeEmpty();
  await chapterArea(page).evaluate((area) => (area.scrollTop = 600));

  await page.getByRole("button", { name: "Back to Library" }).click();
  const percentage = Math.floor(((target + 1) * 200 + chapters.length) / (2 * chapters.length));
  await expect(page.getByTestId("book-card")).toContainText(`${percentage}% Read`);
  const saved = await core.invoke<ReadingProgress>("get_reading_progress", { bookId: id });
  expect(saved).toEqual({ chapter_index: target, scroll_offset: 600 });

  await openBook(page, /Emma/);
  await expect(chapterTitle(page)).toHaveText(chapters[target].title);
  await expect.poll(() => chapterArea(page).evaluate((area) => area.scrollTop)).toBe(600);
});

test("the GBK text shows its Chinese chapters", async ({ app, core }) => {
  const id = await core.importBook("txt_zh_maint-guide_gbk.txt");
  const [first] = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await expect(chapterTitle(page)).toHaveText(first.title);
  await expect(page.getByTestId("chapter-html")).toContainText(/[\u4e00-\u9fff]{4}/);
});

test("the Markdown book is shown whole and the contents scroll to a heading", async ({
  app,
  core,
}) => {
  const id = await core.importBook("md_zh_chinese-poetry-README.md");
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  const markdown = page.getByTestId("markdown-content");
  const headings = markdown.locator("h1, h2, h3, h4, h5, h6");
  await expect(headings.first()).toBeVisible();
  // The chapter of the last heading in the document, chosen in the contents.
  const lastHeading = (await headings.last().textContent())!.trim();
  const index = chapters.map((chapter) => chapter.title.trim()).lastIndexOf(lastHeading);
  expect(index).toBeGreaterThan(0);
  await expect(
    page.locator(`[id="heading-${lastHeading.replace(/\s+/g, "-").toLowerCase()}"]`),
  ).toHaveCount(1);
  await page.getByTestId("table-of-contents").getByRole("button").nth(index).click();
  await expect.poll(() => chapterArea(page).evaluate((area) => area.scrollTop)).toBeGreaterThan(0);
  await expect(page.getByRole("button", { name: "Next Chapter" })).toHaveCount(0);
});

test("a Markdown code block is written in the reader's text colour in both themes", async ({
  app,
  core,
}) => {
  await core.importBook("md_zh_chinese-poetry-README.md");
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  const block = page.getByTestId("markdown-content").locator("pre").first();
  await expect(block).toContainText("npm install");
  const colour = () => block.evaluate((el) => getComputedStyle(el).color);
  // Light at every start, then dark.
  await expect.poll(colour).toBe("rgb(62, 53, 48)");
  await page.getByRole("button", { name: "Switch to Dark Mode" }).click();
  await expect.poll(colour).toBe("rgb(232, 221, 208)");
});

test("a passage selected with the mouse becomes a highlight that is then marked", async ({
  app,
  core,
}) => {
  const id = await core.importBook("txt_en_pride-and-prejudice.txt");
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  const text = await selectPassage(page);
  expect(text.length).toBeGreaterThan(3);
  await page.getByTestId("selection-toolbar").getByTitle("Highlight").click();
  await expect(
    page.locator("[data-toast-type]", { hasText: "Highlight annotation added" }),
  ).toBeVisible();

  const notes = await core.invoke<Note[]>("get_notes", { categoryId: null, tagId: null });
  expect(notes).toHaveLength(1);
  expect(notes[0]).toMatchObject({
    book_id: id,
    chapter_index: 0,
    highlighted_text: text,
    annotation_type: "highlight",
  });
  const mark = page.locator(`[data-note-id="${notes[0].id}"]`).first();
  await expect(mark).toHaveText(text);
  await expect(mark).toHaveClass(/text-highlight/);
});

test("Explain shows the core's failure without a configuration and the service's answer with one", async ({
  app,
  core,
}) => {
  const id = await core.importBook("txt_en_pride-and-prejudice.txt");
  const answer = await core.call("explain_text", {
    selectedText: "x",
    bookId: id,
    chapterIndex: 0,
  });
  expect("error" in answer).toBe(true);
  const failure = answer as { error: string };

  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await selectPassage(page);
  await page.getByTestId("selection-toolbar").getByTitle("Explain").click();
  const popover = page.getByTestId("ai-explain-popover");
  await expect(popover.getByRole("alert")).toHaveText(`Explanation Failed${failure.error}`);
  await popover.getByRole("button", { name: "Close" }).click();
  await expect(popover).toHaveCount(0);

  const service = await startFakeLanguageModel("A short explanation\non two lines.");
  try {
    const configs = await core.invoke<AIConfig[]>("get_ai_configs");
    const openai = configs.find((config) => config.platform === "openai")!;
    await core.invoke("update_ai_config", {
      config: { ...openai, api_key: "sk-e2e", base_url: service.baseUrl, is_active: true },
    });
    const text = await selectPassage(page);
    await page.getByTestId("selection-toolbar").getByTitle("Explain").click();
    await expect(page.getByTestId("ai-explain-answer")).toHaveText(
      "A short explanation\non two lines.",
    );
    expect(service.requests).toHaveLength(1);
    expect(service.requests[0].body).toContain(JSON.stringify(text).slice(1, -1));
  } finally {
    await service.close();
  }
});
