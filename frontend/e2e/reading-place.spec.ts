// Where the reader stands in Emma against the real core: a chapter reached by Next Chapter
// starts at its top, the place survives a reload and is saved once scrolling stops, and a
// passage holding a no-break space (pandoc writes one after "Mr." and "Mrs.") is marked.
import type { Page } from "@playwright/test";
import type { ChapterContentResponse, ChapterInfo, ReadingProgress } from "../src/core/types";
import { expect, test, type Core } from "./support/fixtures";
import { chapterArea, chapterTitle, closeContents, openBook, openLibrary } from "./support/reading";

const EMMA = "epub2_pandoc_emma_cover.epub";

const offset = (page: Page) => chapterArea(page).evaluate((area) => Math.round(area.scrollTop));
const savedPlace = (core: Core, bookId: number) =>
  core.invoke<ReadingProgress>("get_reading_progress", { bookId });

/** Two frames later: whatever the page was going to do to the offset at once has been done. */
const afterTwoFrames = (page: Page) =>
  page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );

test("every chapter reached by Next Chapter starts at its top", async ({ app, core }) => {
  const id = await core.importBook(EMMA);
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  const page = await openLibrary(app);
  await openBook(page, /Emma/);
  await closeContents(page);
  const next = page.getByRole("button", { name: "Next Chapter" });
  for (let index = 1; index < Math.min(chapters.length, 12); index++) {
    await chapterArea(page).evaluate((area) => (area.scrollTop = area.scrollHeight));
    await next.click();
    await expect(chapterTitle(page)).toHaveText(chapters[index].title);
    await expect(page.getByTestId("chapter-html")).not.toBeEmpty();
    await afterTwoFrames(page);
    expect(await offset(page), chapters[index].title).toBe(0);
  }
});

test("the place is saved once scrolling stops and kept over a reload", async ({ app, core }) => {
  const id = await core.importBook(EMMA);
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  const page = await openLibrary(app);
  await openBook(page, /Emma/);
  await page.getByTestId("table-of-contents").getByRole("button").nth(5).click();
  await expect(chapterTitle(page)).toHaveText(chapters[5].title);
  await expect(page.getByTestId("chapter-html")).not.toBeEmpty();

  await chapterArea(page).evaluate((area) => (area.scrollTop = 900));
  await expect.poll(() => savedPlace(core, id)).toEqual({ chapter_index: 5, scroll_offset: 900 });

  // Scrolled again and reloaded at once: the page's leave saves it.
  await chapterArea(page).evaluate((area) => (area.scrollTop = 1700));
  await page.reload();
  await expect(page.getByTestId("library-view")).toBeVisible();
  await expect.poll(() => savedPlace(core, id)).toEqual({ chapter_index: 5, scroll_offset: 1700 });

  await openBook(page, /Emma/);
  await expect(chapterTitle(page)).toHaveText(chapters[5].title);
  expect(await offset(page)).toBe(1700);
});

test("a passage with a no-break space is marked, whichever space the note holds", async ({
  app,
  core,
}) => {
  const id = await core.importBook(EMMA);
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  // The first chapter whose text holds "Mr." or "Mrs." and a no-break space before a name.
  let found: { index: number; title: string; name: string } | null = null;
  for (let index = 0; index < chapters.length && !found; index++) {
    const { content } = await core.invoke<ChapterContentResponse>("get_chapter_content", {
      bookId: id,
      chapterId: Number(chapters[index].id),
    });
    const match = /(Mrs?\.)(?:\u00a0|&nbsp;|&#160;|&#xa0;)([A-Z][a-z]+)/i.exec(content);
    if (match) found = { index, title: chapters[index].title, name: `${match[1]}%${match[2]}` };
  }
  expect(found).not.toBeNull();
  const { index, title, name } = found!;
  const notes = [];
  for (const space of [" ", "\u00a0"]) {
    notes.push(
      await core.invoke<{ id: number }>("create_note", {
        request: {
          title: "Mark",
          content: "",
          book_id: id,
          chapter_index: index,
          highlighted_text: name.replace("%", space),
          annotation_type: "highlight",
        },
      }),
    );
  }
  const page = await openLibrary(app);
  await openBook(page, /Emma/);
  await page.getByTestId("table-of-contents").getByRole("button").nth(index).click();
  await expect(chapterTitle(page)).toHaveText(title);
  for (const note of notes) {
    const mark = page.getByTestId("chapter-html").locator(`[data-note-id="${note.id}"]`);
    await expect(mark.first()).toBeVisible();
    expect(await mark.first().evaluate((element) => element.textContent)).toBe(
      name.replace("%", "\u00a0"),
    );
  }
  const searched = await core.invoke<unknown[]>("search_notes", {
    request: { query: name.replace("%", " ") },
  });
  expect(searched).toHaveLength(2);
});
