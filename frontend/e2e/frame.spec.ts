// The application frame in a real browser: notices never cover the header's controls, error
// notices keep their line breaks, emoji are drawn in colour, and the library and its dialogs
// work from the keyboard.
import type { Page } from "@playwright/test";
import { expect, test } from "./support/fixtures";
import { corpusBook } from "./support/paths";

/** Whether the point at the centre of `name`'s button hits that button. */
async function centreHits(page: Page, name: string | RegExp) {
  const control = page.getByRole("button", { name }).first();
  const box = await control.boundingBox();
  if (!box) throw new Error(`${String(name)} is not drawn`);
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const hits = await control.evaluate(
    (element, [px, py]) => element.contains(document.elementFromPoint(px, py)),
    [x, y],
  );
  return { hits, x, y };
}

test("the header's controls take the pointer while notices are shown", async ({ page, core }) => {
  // The page's time stands still, so that the notices stay however slow the machine is.
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 1000);
  for (let i = 0; i < 3; i++) {
    await core.pickFile(null);
    await page.getByRole("button", { name: "Import EPUB" }).click();
  }
  await expect(page.locator("[data-toast-type='error']")).toHaveCount(3);
  for (const name of ["Import EPUB", "Global Settings", "Analytics", "Library"]) {
    expect((await centreHits(page, name)).hits, name).toBe(true);
  }
  // A real click on the gear, not one that waits for the notices to go.
  const gear = await centreHits(page, "Global Settings");
  await page.mouse.click(gear.x, gear.y);
  await expect(page.getByRole("dialog", { name: "Settings" })).toBeVisible();
  await expect(page.locator("[data-toast-type='error']").first()).toBeVisible();
});

test("an error notice keeps the line breaks of the core's text", async ({ page, core }) => {
  await core.pickFile(corpusBook("pdf_scan_imageonly_zh_maint-guide.pdf"));
  await page.getByRole("button", { name: "Import EPUB" }).click();
  const error = page.locator("[data-toast-type='error']");
  await expect(error).toContainText("可能原因");
  // innerText follows the rendering: with collapsed white space the breaks would be blanks.
  expect(await error.innerText()).toMatch(/可能原因：\n1\. .+\n2\. /);
});

test("emoji are drawn in colour", async ({ page }) => {
  const colourful = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 64;
    const context = canvas.getContext("2d")!;
    context.font = "48px sans-serif";
    context.fillText("💡", 4, 52);
    const pixels = context.getImageData(0, 0, 64, 64).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b, a] = [pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]];
      if (a > 128 && Math.max(r, g, b) - Math.min(r, g, b) > 80) count += 1;
    }
    return count;
  });
  expect(colourful).toBeGreaterThan(50);
});

test("a book card opens from the keyboard", async ({ app, core }) => {
  await core.importBook("txt_en_pride-and-prejudice.txt");
  const page = await app.open();
  const card = page.getByTestId("book-card");
  await expect(card).toBeVisible();
  for (let i = 0; i < 10 && !(await card.evaluate((e) => e === document.activeElement)); i++) {
    await page.keyboard.press("Tab");
  }
  await expect(card).toBeFocused();
  await page.keyboard.press("Enter");
  await expect(page.getByTestId("reading-view")).toBeVisible();
});

test("the settings dialog holds the focus while open and gives it back", async ({ page }) => {
  const gear = page.getByRole("button", { name: "Global Settings" });
  await gear.focus();
  await page.keyboard.press("Enter");
  const dialog = page.getByRole("dialog", { name: "Settings" });
  await expect(dialog).toBeVisible();
  for (let i = 0; i < 8; i++) {
    expect(await dialog.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    await page.keyboard.press(i % 2 ? "Shift+Tab" : "Tab");
    await page.keyboard.press("Tab");
  }
  await dialog.getByRole("button", { name: "Close" }).focus();
  await page.keyboard.press("Enter");
  await expect(dialog).toHaveCount(0);
  await expect(gear).toBeFocused();
});
