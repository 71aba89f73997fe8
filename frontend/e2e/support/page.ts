// Small page helpers shared by the end-to-end tests.
import type { Page } from "@playwright/test";

/** A notice of the notice stack holding `text`. */
export const notice = (page: Page, text: string) =>
  page.locator("[data-toast-type]", { hasText: text });

/** Opens the settings dialog from the header and chooses its General tab, in either language. */
export async function openGeneralSettings(page: Page) {
  await page.getByTitle(/^(Global Settings|全局设置)$/).click();
  await page.getByRole("tab", { name: /^(General|通用)$/ }).click();
}
