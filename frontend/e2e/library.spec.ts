// The library view against the real core: the empty library, importing through the file
// dialog, a refused second import of the same file, a cancelled dialog.
import { expect, test } from "./support/fixtures";
import { corpusBook } from "./support/paths";
import { notice } from "./support/page";
import type { Book } from "../src/core/types";

const BOOK_FILE = "txt_en_pride-and-prejudice.txt";

test("a fresh profile shows the empty library in English", async ({ page }) => {
  await expect(page.getByText("No books in library")).toBeVisible();
  await expect(page.locator("html")).toHaveAttribute("lang", "en");
  expect(await page.evaluate(() => localStorage.getItem("i18nextLng"))).toBe("en");
});

test("importing a plain-text book shows its card; importing it again is refused", async ({
  page,
  core,
}) => {
  const file = corpusBook(BOOK_FILE);
  await core.pickFile(file);
  await page.getByRole("button", { name: "Import EPUB" }).click();
  await expect(notice(page, "Processing... Success")).toBeVisible({ timeout: 60_000 });

  const books = await core.invoke<Book[]>("get_books");
  expect(books).toHaveLength(1);
  const card = page.getByTestId("book-card");
  await expect(card.getByText(books[0].title, { exact: true })).toBeVisible();
  await expect(card.getByText("0% Read", { exact: true })).toBeVisible();

  await core.pickFile(file);
  await page.getByRole("button", { name: "Import EPUB" }).click();
  await expect(
    notice(page, "Upload failed: UNIQUE constraint failed: books.file_path"),
  ).toBeVisible();
  await expect(page.getByTestId("book-card")).toHaveCount(1);
});

test("a cancelled file dialog shows the core's cancellation text", async ({ page, core }) => {
  await core.pickFile(null);
  await page.getByRole("button", { name: "Import EPUB" }).click();
  await expect(notice(page, "Upload failed: 用户取消操作")).toBeVisible();
  await expect(page.getByRole("button", { name: "Import EPUB" })).toBeEnabled();
});
