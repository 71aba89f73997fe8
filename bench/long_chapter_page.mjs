// Chromium side of bench/long_chapter_bench.sh: the page of the bridge at BRIDGE_URL in
// headless chromium with bench/hooks/long_chapter.js as an init script; prints its report.
//
// Usage: node bench/long_chapter_page.mjs BRIDGE_URL
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const { chromium } = createRequire(join(root, "frontend/package.json"))(
  "@playwright/test",
);
const [url] = process.argv.slice(2);
const hook = readFileSync(join(root, "bench/hooks/long_chapter.js"), "utf8");

const profile = mkdtempSync(join(tmpdir(), "quillspire-bench-profile-"));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.QUILLSPIRE_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
  ],
  viewport: { width: 1400, height: 900 },
});
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  await page.addInitScript(() =>
    localStorage.setItem("hasSeenFirstTimeHint", "true"),
  );
  await page.addInitScript(hook);
  const reported = new Promise((resolve) =>
    page.on("console", (message) => {
      const text = message.text();
      if (/^QS-LONG (result|FAIL)/.test(text)) resolve(text);
    }),
  );
  await page.goto(url);
  console.log(await reported);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
