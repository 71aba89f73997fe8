// The start's shell, the frame's first render written into index.html by the build: what the
// window paints before the page's script has run is the frame the script then draws, in the
// stored language, pixel for pixel.
import type { Page } from "@playwright/test";
import { expect, test } from "./support/fixtures";

const HEADER = { x: 0, y: 0, width: 1400, height: 64 };

/** The header as the page draws it once its script has run. */
async function drawnHeader(page: Page) {
  await page.reload();
  await expect(page.getByTestId("library-view")).toBeVisible();
  return page.screenshot({ clip: HEADER });
}

/** The header as the shell alone draws it: the page's scripts are not served. */
async function shellHeader(page: Page) {
  await page.route("**/assets/*.js", (route) => route.abort());
  await page.reload();
  await expect(page.locator("[data-start-shell]").first()).toBeAttached();
  const header = await page.screenshot({ clip: HEADER });
  await page.unroute("**/assets/*.js");
  return header;
}

for (const [language, title] of [
  ["en", "Library"],
  ["zh-CN", "图书馆"],
] as const) {
  test(`the shell draws the frame's first render in ${language}`, async ({ page }) => {
    await page.mouse.move(700, 600);
    await page.evaluate((code) => localStorage.setItem("i18nextLng", code), language);
    const drawn = await drawnHeader(page);
    const shell = await shellHeader(page);
    await expect(page.getByRole("heading", { name: title })).toBeVisible();
    await expect(page.locator("html")).toHaveAttribute("lang", language);
    expect(shell.equals(drawn), "the shell's header differs from the drawn one").toBe(true);
  });
}
