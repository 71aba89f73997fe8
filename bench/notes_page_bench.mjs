// The page side of bench/notes_bench.sh: opens the seeded library's first book in headless
// chromium through the bridge and times, inside the page, the notes sidebar and the note
// panel. A command is stamped when its request leaves and when its answer has been read;
// "drawn" is the first task after the frame that shows the change.
//
// Usage: node bench/notes_page_bench.mjs BRIDGE_URL NOTES   (env: RUNS=9)
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const { chromium } = createRequire(join(root, "frontend/package.json"))(
  "@playwright/test",
);
const [url, noteCount] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 9);

// Installed before the page's own script: stamps commands, redraws, keystrokes and clicks.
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
    // The page reads the text once: handed the string already read, not a new Response made of
    // it, whose reading encoded and decoded the answer again (about 100 ms of a list of 4 MB,
    // counted in "answer to list drawn" though the page never pays it).
    response.text = () => Promise.resolve(text);
    response.json = () => Promise.resolve(JSON.parse(text));
    return response;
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

async function ipc(cmd, args) {
  const response = await fetch(new URL("__ipc", url), {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ cmd, args }),
  });
  const answer = await response.json();
  if ("error" in answer) throw new Error(`${cmd}: ${answer.error}`);
  return answer.ok;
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
const page = browser.pages()[0] ?? (await browser.newPage());
await page.addInitScript(instrument);
await page.addInitScript(() =>
  localStorage.setItem("hasSeenFirstTimeHint", "true"),
);
const cards = page.getByTestId("note-card");
const search = page.getByPlaceholder("Search notes...");

const reset = () =>
  page.evaluate(() =>
    Object.values(window.__bench).forEach((list) => (list.length = 0)),
  );

/** Waits for an answer of `cmd` since the last reset and a redraw after it; its stamps. */
async function answered(cmd) {
  const handle = await page.waitForFunction(
    (name) => {
      const call = window.__bench.calls.filter((c) => c.cmd === name).at(-1);
      if (!call) return null;
      const drawn = window.__bench.draws.find((d) => d >= call.answered);
      return drawn === undefined
        ? null
        : { ...call, drawn, keys: window.__bench.keys };
    },
    cmd,
    { timeout: 60_000, polling: 50 },
  );
  await page.waitForTimeout(150);
  return handle.jsonValue();
}

/**
 * The sidebar listing the book's notes: a category chip switched on narrows the list to one
 * category, switched off again lists all of the book's notes; each answer changes the list.
 */
async function measureListing(table, label) {
  const samples = { on: [[], [], []], off: [[], [], []] };
  let bytes = 0;
  const chip = page.getByTestId("category-chips").getByRole("button").first();
  for (let run = 0; run < runs; run++) {
    for (const which of ["on", "off"]) {
      await reset();
      await chip.click();
      const call = await answered("get_notes");
      samples[which][0].push(call.answered - call.sent);
      samples[which][1].push(call.drawn - call.answered);
      samples[which][2].push(call.drawn - call.sent);
      if (which === "off") bytes = call.bytes;
    }
  }
  const mb = (bytes / 1e6).toFixed(1);
  table.push([
    `${label}: all of the book, get_notes answered (${mb} MB)`,
    samples.off[0],
  ]);
  table.push([
    `${label}: all of the book, answer to list drawn`,
    samples.off[1],
  ]);
  table.push([
    `${label}: all of the book, request to list drawn`,
    samples.off[2],
    100,
  ]);
  table.push([`${label}: one category, get_notes answered`, samples.on[0]]);
  table.push([`${label}: one category, answer to list drawn`, samples.on[1]]);
}

/** A typed query: sent 300 ms after the last keystroke, then answered and drawn. */
async function measureQuery(table, label, text) {
  const delay = [];
  const core = [];
  const drawn = [];
  const total = [];
  for (let run = 0; run < runs; run++) {
    await reset();
    await search.click();
    await page.keyboard.type(text, { delay: 40 });
    const call = await answered("search_notes");
    delay.push(call.sent - call.keys.at(-1));
    core.push(call.answered - call.sent);
    drawn.push(call.drawn - call.answered);
    total.push(call.drawn - call.sent);
    await reset();
    await search.fill("");
    await answered("get_notes");
  }
  table.push([`${label}: last key to search sent`, delay]);
  table.push([`${label}: search_notes answered`, core]);
  table.push([`${label}: answer to list drawn`, drawn]);
  table.push([`${label}: search sent to list drawn`, total, 100]);
}

/** Opening a note: the click on its card to the first frame showing it in the panel. */
async function openNote(card) {
  const id = await card.getAttribute("data-id");
  await reset();
  const clicked = await card.evaluate((element) => {
    element.click();
    return window.__bench.clicks.at(-1);
  });
  await page.waitForFunction(
    (noteId) =>
      document.querySelector('[data-testid="note-title"]') !== null &&
      window.__bench.draws.length > 0 &&
      document.querySelector(
        `[data-testid="note-card"][data-id="${noteId}"][aria-current]`,
      ),
    id,
  );
  await page.waitForTimeout(150);
  const draws = await page.evaluate(() => window.__bench.draws);
  return draws.find((d) => d >= clicked) - clicked;
}

const table = [];
try {
  await page.goto(url);
  await page
    .getByTestId("book-card")
    .filter({ hasText: /pride/i })
    .first()
    .click();
  await cards.first().waitFor({ timeout: 60_000 });
  const listed = await page.evaluate(
    () => window.__bench.calls.filter((c) => c.cmd === "get_notes").length,
  );
  if (listed === 0) throw new Error("the sidebar made no get_notes call");

  await measureListing(table, "list");
  await measureQuery(table, "query", "labyrinth");
  const opening = [];
  for (let run = 0; run < runs; run++)
    opening.push(await openNote(cards.nth(1 + (run % 5))));
  table.push(["open a note in the panel", opening, 50]);

  // One note far longer than usual: a megabyte of content, 10,000 characters of title, 200 tags.
  const tags = await ipc("get_tags", {});
  const tagIds = tags.map((tag) => tag.id);
  for (let t = tagIds.length; t < 200; t++)
    tagIds.push((await ipc("create_tag", { name: `long-${t}` })).id);
  const content = "A megabyte of notes, one paragraph after another.\n".repeat(
    21_000,
  );
  await ipc("create_note", {
    request: {
      title: `Long ${"T".repeat(9_995)}`,
      content,
      highlighted_text: "A passage of a megabyte. ".repeat(42_000),
      book_id: 1,
      chapter_index: 0,
      tag_ids: tagIds,
    },
  });
  await page.reload();
  await page
    .getByTestId("book-card")
    .filter({ hasText: /pride/i })
    .first()
    .click();
  await cards.first().waitFor({ timeout: 60_000 });
  await measureListing(table, "list with the long note");
  await search.fill("Long TTT");
  await answered("search_notes");
  const long = cards.first();
  const openingLong = [];
  await search.fill("Long TTT");
  for (let run = 0; run < runs; run++) {
    await page.getByTestId("note-detail-panel").waitFor();
    openingLong.push(await openNote(long));
    // Back to another note, so the next click opens the long one afresh.
    await search.fill("labyrinth");
    await answered("search_notes");
    await openNote(cards.first());
    await search.fill("Long TTT");
    await answered("search_notes");
  }
  table.push(["open the long note in the panel", openingLong]);

  console.log(
    `\n${noteCount} notes in the library; median and worst of ${runs} runs, in ms`,
  );
  console.log(
    `${"measure".padEnd(68)} ${"median".padStart(8)} ${"worst".padStart(8)}  goal on the median`,
  );
  for (const [name, samples, goal] of table) {
    const worst = Math.max(...samples).toFixed(1);
    const verdict =
      goal === undefined
        ? ""
        : `  < ${goal} ms: ${median(samples) < goal ? "met" : "NOT met"}`;
    console.log(
      `${name.padEnd(68)} ${median(samples).toFixed(1).padStart(8)} ${worst.padStart(8)}${verdict}`,
    );
  }
  console.log(`(load average ${readFileSync("/proc/loadavg", "utf8").split(" ")[0]})`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
