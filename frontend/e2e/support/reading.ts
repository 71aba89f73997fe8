// The reading view from the tests' side: opening the library without the first-time hint, a
// book by its title, moving the pointer off the contents drawer and selecting a passage with
// the mouse as a reader does.
import type { Locator, Page } from "@playwright/test";
import { expect, type App } from "./fixtures";

export const chapterTitle = (page: Page) => page.getByTestId("chapter-title");
export const chapterArea = (page: Page) => page.getByTestId("chapter-area");

/** The library with the first-time hint already seen, so it never covers the chapter. */
export async function openLibrary(app: App): Promise<Page> {
  const page = await app.open();
  await page.evaluate(() => localStorage.setItem("hasSeenFirstTimeHint", "true"));
  await page.reload();
  await expect(page.getByTestId("library-view")).toBeVisible();
  return page;
}

export async function openBook(page: Page, title: RegExp | string) {
  await page.getByTestId("book-card").filter({ hasText: title }).click();
  await expect(page.getByTestId("reading-view")).toBeVisible();
}

/** The contents drawer, open at the start, lies over the chapter until the pointer leaves it. */
export async function closeContents(page: Page) {
  const drawer = page.getByTestId("toc-drawer");
  if ((await drawer.getAttribute("data-open")) !== "true") return;
  await page.getByTestId("table-of-contents").hover();
  const area = (await chapterArea(page).boundingBox())!;
  await page.mouse.move(area.x + area.width - 40, area.y + 40);
  await expect(drawer).toHaveAttribute("data-open", "false");
  // It narrows over 300 ms; a press on the text before then would land on the drawer.
  await expect.poll(() => drawer.evaluate((el) => el.getBoundingClientRect().width)).toBe(0);
}

/** Drags the mouse over the first line of `paragraph`, as a reader selects a passage. */
export async function dragOverFirstLine(page: Page, paragraph: Locator, width = 240) {
  await closeContents(page);
  await paragraph.scrollIntoViewIfNeeded();
  const box = (await paragraph.boundingBox())!;
  const y = box.y + 12;
  await page.mouse.move(box.x + 2, y);
  await page.mouse.down();
  await page.mouse.move(box.x + width / 2, y, { steps: 4 });
  await page.mouse.move(box.x + width, y, { steps: 4 });
  await page.mouse.up();
}

export async function selectPassage(page: Page): Promise<string> {
  const paragraph = page
    .getByTestId("chapter-html")
    .locator("p")
    .filter({ hasText: /\S{3}/ })
    .nth(1);
  await dragOverFirstLine(page, paragraph);
  await expect(page.getByTestId("selection-toolbar")).toBeVisible();
  return page.evaluate(() => window.getSelection()!.toString().trim());
}
