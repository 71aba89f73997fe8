// The page side of bench/notes_bench.sh: opens the seeded library's first book in headless
// chromium through the bridge and times, inside the page, how long the notes sidebar and the
// note panel take. A command's time is stamped when its request leaves and when its answer has
// been read; "drawn" is the first task after the frame that shows the change.
//
// Usage: node bench/notes_page_bench.mjs BRIDGE_URL NOTES   (env: RUNS=9)
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const { chromium } = createRequire(join(root, "frontend/package.json"))(
  "@playwright/test",
);
const [url, notes] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 9);

// Installed before the page's own script: stamps the note-list commands and every redraw.
function instrument() {
  const bench = { calls: [], draws: [], keys: [], clicks: [] };
  window.__bench = bench;
  const originalFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    let cmd = null;
    try {
      cmd = JSON.parse(init?.body ?? "null")?.cmd ?? null;
    } catch {
      cmd = null;
    }
    const sent = performance.now();
    const response = await originalFetch(input, init);
    if (!cmd) return response;
    const text = await response.text();
    bench.calls.push({
      cmd,
      sent,
      answered: performance.now(),
      bytes: text.length,
    });
    return new Response(text, {
      status: response.status,
      headers: response.headers,
    });
  };
  new MutationObserver(() => {
    requestAnimationFrame(() =>
      setTimeout(() => bench.draws.push(performance.now())),
    );
  }).observe(document, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
  });
  addEventListener("input", () => bench.keys.push(performance.now()), true);
  addEventListener("click", () => bench.clicks.push(performance.now()), true);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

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
const results = [];
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  await page.addInitScript(instrument);
  await page.addInitScript(() =>
    localStorage.setItem("hasSeenFirstTimeHint", "true"),
  );
  await page.goto(url);
  const reset = () =>
    page.evaluate(() =>
      Object.values(window.__bench).forEach((l) => (l.length = 0)),
    );
  const marks = () => page.evaluate(() => window.__bench);
  const cards = page.getByTestId("note-card");
  const firstCardId = () => cards.first().getAttribute("data-note-id");
  const lastCall = (m, cmd) => m.calls.filter((c) => c.cmd === cmd).at(-1);
  const drawnAfter = (m, t) => m.draws.find((d) => d >= t);

  await page
    .getByTestId("book-card")
    .filter({ hasText: /Pride/i })
    .first()
    .click();
  await cards.first().waitFor({ timeout: 60_000 });

  // The sidebar listing the book's notes: back from the trash tab reloads the whole list.
  const listing = { core: [], page: [], total: [] };
  for (let run = 0; run < runs; run++) {
    await page.getByRole("button", { name: "Trash" }).click();
    await page.getByTestId("trash-panel").waitFor();
    await page.waitForTimeout(200);
    await reset();
    await page.getByRole("button", { name: "Notes", exact: true }).click();
    await cards.first().waitFor();
    await page.waitForTimeout(300);
    const m = await marks();
    const call = lastCall(m, "get_notes");
    const drawn = drawnAfter(m, call.answered);
    listing.core.push(call.answered - call.sent);
    listing.page.push(drawn - call.answered);
    listing.total.push(drawn - call.sent);
  }
  const listed = await page.evaluate(
    () =>
      window.__bench.calls.filter((c) => c.cmd === "get_notes").at(-1).bytes,
  );
  results.push(["list a book's notes: get_notes answered", listing.core]);
  results.push(["list a book's notes: answer to drawn", listing.page]);
  results.push(["list a book's notes: request to drawn", listing.total]);

  // A typed query: the search leaves 300 ms after the last keystroke; then answer and redraw.
  const search = page.getByPlaceholder("Search notes...");
  const query = { delay: [], core: [], page: [], total: [] };
  for (let run = 0; run < runs; run++) {
    const before = await firstCardId();
    await reset();
    await search.click();
    await page.keyboard.type("labyrinth", { delay: 40 });
    await page.waitForFunction((id) => {
      const first = document.querySelector('[data-testid="note-card"]');
      return first && first.getAttribute("data-note-id") !== id;
    }, before);
    await page.waitForTimeout(300);
    const m = await marks();
    const call = lastCall(m, "search_notes");
    const lastKey = m.keys.at(-1);
    const drawn = drawnAfter(m, call.answered);
    query.delay.push(call.sent - lastKey);
    query.core.push(call.answered - call.sent);
    query.page.push(drawn - call.answered);
    query.total.push(drawn - call.sent);
    await search.fill("");
    await page.waitForFunction((id) => {
      const first = document.querySelector('[data-testid="note-card"]');
      return first && first.getAttribute("data-note-id") === id;
    }, before);
  }
  results.push(["typed query: last key to search sent", query.delay]);
  results.push(["typed query: search_notes answered", query.core]);
  results.push(["typed query: answer to drawn", query.page]);
  results.push(["typed query: search sent to drawn (goal < 100)", query.total]);

  // Opening a note in the panel: the click on its card to the panel showing its title.
  const open = async (card, samples) => {
    const title = await card.locator("span").first().textContent();
    await reset();
    await card.click();
    await page.waitForFunction(
      (t) =>
        document.querySelector('[data-testid="note-title"]')?.textContent === t,
      title,
    );
    await page.waitForTimeout(200);
    const m = await marks();
    samples.push(drawnAfter(m, m.clicks.at(-1)) - m.clicks.at(-1));
  };
  const opening = [];
  for (let run = 0; run < runs; run++)
    await open(cards.nth(1 + (run % 5)), opening);
  results.push(["open a note in the panel (goal < 50)", opening]);

  await search.fill("megabyte");
  const big = cards.filter({ hasText: "A megabyte of notes" }).first();
  await big.waitFor();
  const openingBig = [];
  for (let run = 0; run < runs; run++) {
    await open(cards.filter({ hasNotText: "A megabyte of notes" }).first(), []);
    await open(big, openingBig);
  }
  results.push(["open the 1.3 MB note in the panel", openingBig]);

  console.log(
    `\n${notes} notes in the library, ${await cards.count()} cards drawn at once`,
  );
  console.log(
    `get_notes answer: ${(listed / 1e6).toFixed(1)} MB of JSON; median and worst of ${runs} runs`,
  );
  console.log(
    `${"measure".padEnd(50)} ${"median ms".padStart(10)} ${"worst ms".padStart(10)}`,
  );
  for (const [name, samples] of results) {
    const worst = Math.max(...samples);
    console.log(
      `${name.padEnd(50)} ${median(samples).toFixed(1).padStart(10)} ${worst.toFixed(1).padStart(10)}`,
    );
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
