// Runs a window hook in headless chromium on the page the test bridge serves, for the bench
// scripts that measure the same thing in the real window and in chromium: the hook is
// installed before the page's own script, and every "QS-" line of the page's console goes to
// standard output, until a "QS-DONE" or "QS-FAIL" line or the time limit.
//
// Usage: node bench/lib/chromium_page.mjs BRIDGE_URL HOOK_FILE SECONDS
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "../..");
const { chromium } = createRequire(join(root, "frontend/package.json"))("@playwright/test");
const [url, hookFile, seconds] = process.argv.slice(2);

const profile = mkdtempSync(join(tmpdir(), "quillspire-bench-profile-"));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.QUILLSPIRE_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  viewport: { width: 1400, height: 900 },
});
let status = 1;
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  const ended = new Promise((resolve) => {
    page.on("console", (message) => {
      const text = message.text();
      if (!text.startsWith("QS-")) return;
      process.stdout.write(text + "\n");
      if (text.startsWith("QS-DONE")) resolve(0);
      if (text.startsWith("QS-FAIL")) resolve(1);
    });
  });
  await page.addInitScript({ content: readFileSync(hookFile, "utf8") });
  await page.goto(url);
  const limit = new Promise((resolve) => setTimeout(() => resolve(2), Number(seconds) * 1000));
  status = await Promise.race([ended, limit]);
  if (status === 2) process.stdout.write("QS-FAIL the page did not finish in time\n");
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
