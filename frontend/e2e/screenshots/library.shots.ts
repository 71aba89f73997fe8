// Not a test: pictures of the library view in both themes and both languages, at the window's
// default and minimum sizes, with a few corpus books imported through the real core
// (test-results/screens/). Run with `npm run screens`.
import { join } from "node:path";
import { test } from "../support/fixtures";
import { repoRoot } from "../support/paths";

const BOOKS = [
  "txt_en_pride-and-prejudice.txt",
  "txt_zh_lunyu_utf16le_bom_crlf.txt",
  "epub3_pandoc_pride-and-prejudice_cover.epub",
  "md_zh_chinese-poetry-README.md",
  "epub2_pandoc_emma_cover.epub",
];
const SIZES = [
  { width: 1400, height: 900 },
  { width: 800, height: 600 },
];
const out = join(repoRoot, "frontend/test-results/screens");

test("library screenshots", async ({ core, app }) => {
  test.setTimeout(240_000);
  for (const name of BOOKS) await core.importBook(name);
  for (const viewport of SIZES) {
    for (const language of ["en", "zh-CN"]) {
      for (const theme of ["light", "dark"]) {
        const page = await app.open(viewport);
        await page.evaluate((l) => localStorage.setItem("i18nextLng", l), language);
        await page.reload();
        await page.getByTestId("book-card").first().waitFor();
        if (theme === "dark")
          await page.getByRole("button", { name: /Dark Mode|夜间模式/ }).click();
        await page.waitForTimeout(600);
        const file = join(
          out,
          `library-${viewport.width}x${viewport.height}-${language}-${theme}.png`,
        );
        await page.screenshot({ path: file });
        console.log(file);
      }
    }
  }
});
