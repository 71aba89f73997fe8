// What lies where in the real page, at 1400 x 900 and at 800 x 600: the contents drawer beside
// the chapter's text (never over it) and reached from the keyboard, the sidebar's sort controls
// whole in its narrow column in both languages, the note panel that does not move when its
// "Saved" shows, and the theme button over no content of any view.
import type { Page } from "@playwright/test";
import { expect, test, type App, type Core } from "./support/fixtures";
import { chapterArea, chapterTitle, openBook } from "./support/reading";

const BOOK = "txt_en_pride-and-prejudice.txt";
const WIDE = { width: 1400, height: 900 };
const NARROW = { width: 800, height: 600 };

/** The library at `size` in `language`, the first-time hint already seen. */
async function openAt(app: App, size: typeof WIDE, language = "en"): Promise<Page> {
  const page = await app.open(size);
  await page.evaluate((lng) => {
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    localStorage.setItem("i18nextLng", lng);
  }, language);
  await page.reload();
  await expect(page.getByTestId("library-view")).toBeVisible();
  return page;
}

async function readingAt(app: App, core: Core, size: typeof WIDE, language = "en") {
  await core.importBook(BOOK);
  const page = await openAt(app, size, language);
  await openBook(page, /pride/i);
  await expect(chapterTitle(page)).toBeVisible();
  return page;
}

const drawer = (page: Page) => page.getByTestId("toc-drawer");
const handle = (page: Page) => page.getByTestId("toc-handle");
const drawerWidth = (page: Page) => drawer(page).evaluate((el) => el.getBoundingClientRect().width);

for (const [size, openAtStart] of [
  [WIDE, true],
  [NARROW, false],
] as const) {
  test(`at ${size.width} x ${size.height} the open contents drawer lies beside the text, not over it`, async ({
    app,
    core,
  }) => {
    const page = await readingAt(app, core, size);
    await expect(drawer(page)).toHaveAttribute("data-open", String(openAtStart));
    if (!openAtStart) await handle(page).click();
    await expect.poll(() => drawerWidth(page)).toBe(256);
    const { x, width } = (await drawer(page).boundingBox())!;
    const handleBox = (await handle(page).boundingBox())!;
    // The chapter's title and the first lines of its text, where the drawer used to lie.
    const textLeft = await page
      .getByTestId("chapter-column")
      .evaluate((column) =>
        Math.min(
          ...[...column.querySelectorAll("h1, p")]
            .slice(0, 12)
            .map((block) => block.getBoundingClientRect().left),
        ),
      );
    expect(textLeft).toBeGreaterThanOrEqual(x + width);
    expect(textLeft).toBeGreaterThanOrEqual(handleBox.x + handleBox.width);
  });
}

test("the contents drawer is opened, used and closed from the keyboard", async ({ app, core }) => {
  const page = await readingAt(app, core, NARROW);
  // The pointer rests on the header, not where the card was clicked: the drawer closing under a
  // resting pointer would hand it the strip that opens the drawer on hover.
  await page.mouse.move(NARROW.width / 2, 8);
  await expect(handle(page)).toHaveAttribute("aria-expanded", "false");
  // Closed, its entries are out of the Tab order: the handle comes right before the chapter.
  await chapterArea(page).focus();
  await page.keyboard.press("Shift+Tab");
  await expect(handle(page)).toBeFocused();
  await page.keyboard.press("Enter");
  await expect(handle(page)).toHaveAttribute("aria-expanded", "true");
  await expect(drawer(page)).toHaveAttribute("data-open", "true");

  const entries = page.getByTestId("table-of-contents").getByRole("button");
  await page.keyboard.press("Tab");
  await expect(entries.first()).toBeFocused();
  await page.keyboard.press("Tab");
  await expect(entries.nth(1)).toBeFocused();
  const title = (await entries.nth(1).innerText()).trim();
  await page.keyboard.press("Enter");
  await expect(chapterTitle(page)).toHaveText(title);

  await page.keyboard.press("Escape");
  await expect(drawer(page)).toHaveAttribute("data-open", "false");
  await expect(handle(page)).toBeFocused();
  await page.keyboard.press(" ");
  await expect(handle(page)).toHaveAttribute("aria-expanded", "true");
});

for (const [language, advanced] of [
  ["en", "Advanced Filter"],
  ["zh-CN", "高级筛选"],
] as const) {
  test(`in ${language} the sidebar's sort field shows its whole text and the direction its letter at 800 x 600`, async ({
    app,
    core,
  }) => {
    const page = await readingAt(app, core, NARROW, language);
    const sidebar = page.getByTestId("notes-sidebar");
    await sidebar.getByRole("button", { name: advanced }).click();
    const sort = sidebar.locator("select");
    const direction = sort.locator("xpath=following-sibling::button");
    // The direction shows its word's first letter, the whole word as its name and tooltip.
    await expect(direction).toHaveText(language === "en" ? "D" : "降");
    await expect(direction).toHaveAttribute("title", language === "en" ? "Descending" : "降序");
    // Room for the chosen field's name beside the select's arrow; the button cuts nothing.
    for (const value of ["created_at", "updated_at", "title"]) {
      await sort.selectOption(value);
      const room = await sort.evaluate((select: HTMLSelectElement) => {
        const style = getComputedStyle(select);
        const context = document.createElement("canvas").getContext("2d")!;
        context.font = `${style.fontSize} ${style.fontFamily}`;
        const text = context.measureText(select.selectedOptions[0].text).width;
        const inner =
          select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return inner - 20 - text;
      });
      expect(room, value).toBeGreaterThanOrEqual(0);
    }
    expect(await direction.evaluate((b) => b.scrollWidth <= b.clientWidth)).toBe(true);
  });
}

test("the note panel keeps its place when the save indicator shows, at 800 x 600", async ({
  app,
  core,
}) => {
  const bookId = await core.importBook(BOOK);
  await core.invoke("create_note", {
    request: { title: "Moved?", content: "Body", book_id: bookId, chapter_index: 0 },
  });
  const page = await openAt(app, NARROW);
  await openBook(page, /pride/i);
  const panel = page.getByTestId("note-detail-panel");
  await page.getByTestId("note-card").click();
  await panel.getByRole("button", { name: "Edit" }).click();
  const field = panel.locator("input, textarea").first();
  const before = (await field.boundingBox())!.y;
  await field.pressSequentially(" again");
  await expect(page.getByTestId("save-status")).toHaveText("Saved");
  expect((await field.boundingBox())!.y).toBe(before);
});

/** Whether, at each corner and the centre of the theme button, the element under it is a
 *  header's own background (the room the header keeps for it). */
async function themeButtonOverHeaderOnly(page: Page): Promise<boolean[]> {
  return page.getByTestId("theme-toggle").evaluate((button) => {
    const box = button.getBoundingClientRect();
    const points = [
      [box.left + 1, box.top + 1],
      [box.right - 1, box.top + 1],
      [box.left + 1, box.bottom - 1],
      [box.right - 1, box.bottom - 1],
      [box.left + box.width / 2, box.top + box.height / 2],
    ];
    return points.map(([x, y]) => {
      const under = document.elementsFromPoint(x, y).filter((el) => !button.contains(el))[0];
      return under?.tagName === "HEADER";
    });
  });
}

for (const size of [WIDE, NARROW]) {
  test(`at ${size.width} x ${size.height} the theme button covers nothing of the library, the dashboard or the reading view`, async ({
    app,
    core,
  }) => {
    await core.importBook(BOOK);
    const page = await openAt(app, size);
    const all = (values: boolean[]) => values.every(Boolean);
    expect(all(await themeButtonOverHeaderOnly(page)), "library").toBe(true);
    await page.getByRole("button", { name: "Analytics" }).click();
    await expect(page.getByRole("heading", { name: "Data Analytics" })).toBeVisible();
    expect(all(await themeButtonOverHeaderOnly(page)), "dashboard").toBe(true);
    await page.getByRole("button", { name: "Library" }).click();
    await openBook(page, /pride/i);
    expect(all(await themeButtonOverHeaderOnly(page)), "reading").toBe(true);
  });
}
