// A hostile book against the real page and core: no chapter of it makes the page (or the
// program) contact a listener on 127.0.0.1 or anything outside the page's origin (the fixtures
// fail a test on any such request and on any refusal of the page's content-security policy),
// none covers or restyles the interface, and a huge chapter neither freezes the page nor loses
// the reading place. After every chapter "Back to Library" answers a real mouse click.
import type { Page } from "@playwright/test";
import type { ChapterInfo, ReadingProgress } from "../src/core/types";
import { startFakeLanguageModel, type FakeService } from "./support/fakeLanguageModel";
import { expect, test } from "./support/fixtures";
import { makeHostileEpub } from "./support/hostileBook.mjs";
import {
  chapterArea,
  chapterTitle,
  closeContents,
  dragOverFirstLine,
  openBook,
  openLibrary,
} from "./support/reading";

let listener: FakeService;
test.beforeEach(async () => {
  listener = await startFakeLanguageModel("never asked");
});
test.afterEach(async () => {
  await listener.close();
});
const remote = () => `http://127.0.0.1:${listener.port}`;
// Enough for the page to build the chapter in slices, few enough for a busy machine (the
// benchmark, bench/long_chapter_bench.sh, takes the 150,000 spans of the issue).
const HUGE_SPANS = 16_000;

async function openContents(page: Page) {
  const drawer = page.getByTestId("toc-drawer");
  if ((await drawer.getAttribute("data-open")) !== "true")
    await page.getByTestId("toc-strip").hover({ position: { x: 8, y: 8 } });
  await expect(drawer).toHaveAttribute("data-open", "true");
  // It widens over 300 ms; until then its entries stand partly outside it.
  await expect.poll(() => drawer.evaluate((el) => el.getBoundingClientRect().width)).toBe(256);
}

async function showChapter(page: Page, title: string) {
  await openContents(page);
  await page.getByTestId("table-of-contents").getByRole("button", { name: title }).click();
  await expect(chapterTitle(page)).toHaveText(title);
  await closeContents(page);
}

/** A real click on "Back to Library", then the book again (at the same chapter). */
async function leaveAndReturn(page: Page, title: string) {
  await page.getByRole("button", { name: "Back to Library" }).click();
  await expect(page.getByTestId("library-view")).toBeVisible();
  await openBook(page, /Hostile Book/);
  await expect(chapterTitle(page)).toHaveText(title);
}

/** The page's controls (within `scope`) outside the chapter whose centre something covers. */
function coveredControls(page: Page, scope = "body"): Promise<string[]> {
  return page.evaluate((scope) => {
    const chapter = document.querySelector('[data-testid="chapter-html"]');
    const within = document.querySelector(scope)!;
    const controls = [...within.querySelectorAll("button, input, select, textarea, a[href]")];
    return controls
      .filter((control) => !chapter?.contains(control))
      .filter((control) => {
        const box = control.getBoundingClientRect();
        const x = box.left + box.width / 2;
        const y = box.top + box.height / 2;
        if (box.width === 0 || x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
        if (control.closest("[inert]")) return false;
        const hit = document.elementFromPoint(x, y);
        return !hit || !(control === hit || control.contains(hit));
      })
      .map((control) => control.outerHTML.slice(0, 120));
  }, scope);
}

test("a chapter's links, form and remote addresses neither leave the application nor load", async ({
  app,
  core,
}) => {
  await core.importBook(makeHostileEpub(remote()));
  const page = await openLibrary(app);
  await openBook(page, /Hostile Book/);
  const html = page.getByTestId("chapter-html");
  await expect(html).toContainText("Start of the chapter.");
  await closeContents(page);
  const address = page.url();
  await page.evaluate(() => ((window as unknown as { marker: number }).marker = 42));

  // The book's ids, and its links to them, live in its own namespace.
  for (const id of ["to-file", "to-web", "send", "to-far"]) {
    await html.locator(`#user-content-${id}`).click();
  }
  await expect
    .poll(() => chapterArea(page).evaluate((area) => area.scrollTop))
    .toBeGreaterThan(1000);
  expect(page.url()).toBe(address);
  expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(42);

  await expect(html.locator("#user-content-fake-mark")).not.toHaveAttribute("data-note-id");
  await expect(html.locator("style, link")).toHaveCount(0);
  await expect(html.locator("#user-content-remote-image")).not.toHaveAttribute("src");
  await expect(html).toBeVisible();
  await page.waitForTimeout(500);
  expect(listener.requests).toEqual([]);
});

test("no chapter reaches out, covers the page or keeps Back to Library from a real click", async ({
  app,
  core,
}) => {
  await core.importBook(makeHostileEpub(remote()));
  const page = await openLibrary(app);
  await openBook(page, /Hostile Book/);
  const html = page.getByTestId("chapter-html");

  await showChapter(page, "Styles in disguise");
  await expect(html).toContainText("The end of the disguised styles.");
  const styled = await html.evaluate((body) =>
    [...body.querySelectorAll("[style]")].map((element) => ({
      style: element.getAttribute("style")!,
      images: ["backgroundImage", "listStyleImage", "borderImageSource", "maskImage", "cursor"]
        .map((name) => getComputedStyle(element)[name as "cursor"])
        .join(" "),
    })),
  );
  for (const { style, images } of styled) {
    expect(style).not.toMatch(/127\.0\.0\.1|\\|var\(|attr\(|--/);
    expect(images).not.toContain("127.0.0.1");
  }
  await leaveAndReturn(page, "Styles in disguise");

  await showChapter(page, "SVG paint");
  const own = html.locator("#user-content-own-paint");
  await expect(own).toHaveAttribute("fill", "url(#user-content-own)");
  // The chapter's own gradient still paints.
  expect(await own.evaluate((rect) => getComputedStyle(rect).fill)).toContain("#user-content-own");
  const attributes = await html.evaluate((body) =>
    [...body.querySelectorAll("svg *")].flatMap((element) =>
      [...element.attributes].map((attribute) => `${attribute.name}=${attribute.value}`),
    ),
  );
  expect(attributes.filter((text) => /127\.0\.0\.1|\\/.test(text))).toEqual([]);
  await leaveAndReturn(page, "SVG paint");

  await showChapter(page, "Take-over");
  await expect(html).toContainText("The end of the take-over.");
  expect(await coveredControls(page)).toEqual([]);
  await expect(html.locator("#user-content-root")).not.toHaveCSS("position", "fixed");
  await expect(html.getByText("Hidden by the page's class?")).toBeVisible();
  // Whatever the book positions stays inside the chapter's box.
  const area = (await chapterArea(page).boundingBox())!;
  const cover = (await html.locator("#user-content-inline-cover").boundingBox())!;
  expect(cover.y).toBeGreaterThanOrEqual(area.y - 1);
  // A line with no place to break wraps inside the column.
  expect(
    await html.locator("#user-content-unbroken").evaluate((p) => p.scrollWidth <= p.clientWidth),
  ).toBe(true);
  // Its buttons (under its own cover) open nothing in the top layer.
  for (const button of ["#user-content-popover-button", "#user-content-command-button"]) {
    await html.locator(button).evaluate((element: HTMLElement) => element.click());
  }
  expect(await page.evaluate(() => document.querySelectorAll(":popover-open, :modal").length)).toBe(
    0,
  );
  // The drawer, the selection toolbar and a dialog all stand above the chapter.
  await openContents(page);
  expect(await coveredControls(page)).toEqual([]);
  await closeContents(page);
  // The book's topmost box within the chapter, the open dialog, takes the drag.
  await dragOverFirstLine(page, html.locator("dialog[open]"));
  await expect(page.getByTestId("selection-toolbar")).toBeVisible();
  expect(await coveredControls(page)).toEqual([]);
  await page.getByTestId("selection-toolbar").getByTitle("Cancel").click();
  await page.getByTitle("Global Settings").click();
  const dialog = page.getByRole("dialog", { name: "Settings" });
  await expect(dialog).toBeVisible();
  expect(await coveredControls(page, '[role="dialog"][aria-label="Settings"]')).toEqual([]);
  await dialog.getByRole("button", { name: "Close" }).first().click();
  await expect(dialog).toHaveCount(0);
  await leaveAndReturn(page, "Take-over");

  await page.waitForTimeout(500);
  expect(listener.requests).toEqual([]);
});

test("a huge chapter shows at once, answers a click, gets every mark and keeps its place", async ({
  app,
  core,
}) => {
  test.setTimeout(240_000);
  const id = await core.importBook(makeHostileEpub(remote(), HUGE_SPANS));
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id });
  const huge = chapters.findIndex((chapter) => chapter.title === "Huge chapter");
  // One note that every word of the chapter holds.
  await core.invoke("create_note", {
    request: {
      title: "word",
      book_id: id,
      chapter_index: huge,
      highlighted_text: "word",
      annotation_type: "highlight",
    },
  });
  const page = await openLibrary(app);
  await openBook(page, /Hostile Book/);
  await showChapter(page, "Huge chapter");
  const html = page.getByTestId("chapter-html");
  await expect(html.getByText("word000000", { exact: true })).toBeVisible();
  // The page answers while the rest of the chapter is still coming.
  await page.getByRole("button", { name: "Back to Library" }).click();
  await expect(page.getByTestId("library-view")).toBeVisible();

  await openBook(page, /Hostile Book/);
  await expect(chapterTitle(page)).toHaveText("Huge chapter");
  await expect(html).not.toHaveAttribute("data-chapter-building", { timeout: 120_000 });
  expect(
    await html.evaluate((body) => [
      body.querySelectorAll("[data-note-id]").length,
      body.querySelector("#user-content-huge-end")?.textContent,
      [...body.querySelectorAll("[src], [style]")].filter((element) =>
        /127\.0\.0\.1/.test(element.outerHTML),
      ).length,
    ]),
  ).toEqual([HUGE_SPANS, "The end of the huge chapter.", 0]);

  // A place far down is saved, and found again while the chapter is being built anew.
  const offset = await chapterArea(page).evaluate((area) => {
    area.scrollTop = Math.floor(area.scrollHeight * 0.75);
    return area.scrollTop;
  });
  await page.getByRole("button", { name: "Back to Library" }).click();
  await expect(page.getByTestId("library-view")).toBeVisible();
  const saved = await core.invoke<ReadingProgress>("get_reading_progress", { bookId: id });
  expect(saved).toEqual({ chapter_index: huge, scroll_offset: offset });
  await openBook(page, /Hostile Book/);
  await expect
    .poll(() => chapterArea(page).evaluate((area) => area.scrollTop), { timeout: 120_000 })
    .toBe(offset);
  await page.waitForTimeout(500);
  expect(listener.requests).toEqual([]);
});

test("the page is served under its content-security policy, which refuses what it must", async ({
  app,
  core,
}) => {
  const response = await (await app.open()).request.get(core.url);
  const policy = response.headers()["content-security-policy"] ?? "";
  for (const directive of [
    "default-src 'self'",
    "img-src 'self' data:",
    "connect-src 'self'",
    "object-src 'none'",
    "form-action 'none'",
  ]) {
    expect(policy).toContain(directive);
  }
  const page = await openLibrary(app);
  const address = remote();
  await page.evaluate(async (address) => {
    const image = new Image();
    image.src = `${address}/injected.png`;
    document.body.append(image);
    const script = document.createElement("script");
    script.textContent = "window.injected = true";
    document.body.append(script);
    await fetch(`${address}/injected`).catch(() => undefined);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }, address);
  const refused = app.takePolicyViolations();
  expect(refused).toEqual(
    expect.arrayContaining([
      `img-src ${address}/injected.png`,
      "script-src-elem inline",
      `connect-src ${address}/injected`,
    ]),
  );
  expect(await page.evaluate(() => (window as unknown as { injected?: boolean }).injected)).toBe(
    undefined,
  );
  expect(listener.requests).toEqual([]);
});
