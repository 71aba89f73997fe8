// Screenshots of the library view in both themes and both languages, at the window's default
// and minimum sizes, with a few corpus books imported through the real core. Not a test: the
// pictures are for looking at (frontend/test-results/screens/).
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { corpusDir, ipc, pickFile, repoRoot, withSession } from "./harness.mjs";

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
mkdirSync(out, { recursive: true });

await withSession(async (session) => {
  for (const name of BOOKS) {
    await pickFile(session.url, join(corpusDir(), name));
    const answer = await ipc(session.url, "upload_epub_file");
    console.log(`${name}: ${JSON.stringify(answer)}`);
  }
  // Give the background imports time to finish, so the cards show their covers.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  for (const viewport of SIZES) {
    for (const language of ["en", "zh-CN"]) {
      for (const theme of ["light", "dark"]) {
        const page = await session.open(viewport);
        await page.evaluate((l) => localStorage.setItem("i18nextLng", l), language);
        await page.reload();
        await page.getByTestId("library-view").waitFor();
        if (theme === "dark")
          await page.getByRole("button", { name: /Dark Mode|夜间模式/ }).click();
        await page.waitForTimeout(600);
        const file = join(
          out,
          `library-${viewport.width}x${viewport.height}-${language}-${theme}.png`,
        );
        await page.screenshot({ path: file });
        console.log(file);
        await session.close();
      }
    }
  }
});
