// Coming back from a book shows the library where the reader left it, for a grid drawn whole
// and for one that draws only the rows near view (100 books and more).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { expect, test } from "./support/fixtures";
import type { BookReadingState } from "../src/core/types";

/** Imports `count` small plain-text books from `dir` and waits until every one is stored. */
async function seedBooks(
  core: { invoke: <T>(cmd: string, args?: Record<string, unknown>) => Promise<T> },
  dir: string,
  count: number,
) {
  mkdirSync(dir, { recursive: true });
  await Promise.all(
    Array.from({ length: count }, (_, n) => {
      const path = join(dir, `book_${String(n + 1).padStart(3, "0")}.txt`);
      writeFileSync(path, `Chapter 1\n\nThe first lines of book ${n + 1}.\n`);
      return core.invoke("import_book", { filePath: path });
    }),
  );
  await expect
    .poll(
      async () =>
        (await core.invoke<BookReadingState[]>("get_library_progress")).filter(
          (state) => state.chapter_count > 0,
        ).length,
      { timeout: 60_000 },
    )
    .toBe(count);
}

const libraryArea = (page: Page) => page.getByTestId("library-view").locator("main");

for (const { books, size } of [
  { books: 8, size: { width: 800, height: 600 } },
  { books: 120, size: { width: 1400, height: 900 } },
]) {
  test(`the library keeps its offset over a book opened and closed (${books} books)`, async ({
    app,
    core,
    dataHome,
  }) => {
    await seedBooks(core, join(dataHome, "books"), books);
    const page = await app.open(size);
    // The first-time hint would cover the reading view's controls.
    await page.evaluate(() => localStorage.setItem("hasSeenFirstTimeHint", "true"));
    await page.reload();
    await expect(page.getByTestId("book-grid")).toHaveAttribute("data-book-count", String(books));
    const area = libraryArea(page);
    const wanted = await area.evaluate((element) => {
      element.scrollTop = Math.floor((element.scrollHeight - element.clientHeight) * 0.6);
      return element.scrollTop;
    });
    expect(wanted).toBeGreaterThan(400);
    // A card whose middle is in view, opened with a real click.
    const top = (await area.boundingBox())!.y;
    const cards = page.getByTestId("book-card");
    let opened = -1;
    let point = { x: 0, y: 0 };
    for (let i = 0; i < (await cards.count()) && opened < 0; i++) {
      const box = await cards.nth(i).boundingBox();
      if (!box) continue;
      point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      if (point.y > top && point.y < size.height) opened = i;
    }
    expect(opened).toBeGreaterThanOrEqual(0);
    const title = await cards.nth(opened).locator("h3").innerText();
    // At the point itself: a locator's click would scroll the card wholly into view first.
    await page.mouse.click(point.x, point.y);
    await expect(page.getByTestId("reading-view")).toBeVisible();
    await page.getByRole("button", { name: "Back to Library" }).click();
    await expect(page.getByTestId("library-view")).toBeVisible();
    await expect.poll(() => area.evaluate((element) => element.scrollTop)).toBe(wanted);
    await expect(
      page.getByTestId("book-card").filter({ has: page.getByRole("heading", { name: title }) }),
    ).toBeInViewport();
  });
}
