// The analytics dashboard against the real core: notes made in two categories with tags show
// their counts; a range without notes shows zeros while the all-time category counts stay; the
// clear button starts exactly one load without dates.
import type { Page } from "@playwright/test";
import { expect, test, type Core } from "./support/fixtures";
import type { Category, Note, Tag } from "../src/core/types";

/**
 * Three live notes in 概念 and two in 观点, tagged "history" (three notes) and "craft" (two),
 * and one more in 疑问 that is then moved to the trash, so nothing of it counts.
 */
async function seedNotes(core: Core) {
  const history = await core.invoke<Tag>("create_tag", { name: "history" });
  const craft = await core.invoke<Tag>("create_tag", { name: "craft", color: "#10B981" });
  const categories = await core.invoke<Category[]>("get_categories");
  const categoryId = (name: string) => categories.find((c) => c.name === name)!.id;
  const notes: Array<[string, string, number[]]> = [
    ["Entailment", "概念", [history.id]],
    ["Letters", "概念", [history.id, craft.id]],
    ["Netherfield", "概念", [history.id]],
    ["On pride", "观点", [craft.id]],
    ["On prejudice", "观点", []],
    ["Why Pemberley?", "疑问", [history.id]],
  ];
  const ids: number[] = [];
  for (const [title, category, tagIds] of notes) {
    const request = {
      title,
      content: `${title}.`,
      category_id: categoryId(category),
      tag_ids: tagIds,
    };
    ids.push((await core.invoke<Note>("create_note", { request })).id);
  }
  await core.invoke("delete_note", { id: ids[5] });
}

async function openDashboard(page: Page) {
  await page.getByRole("button", { name: "Analytics" }).click();
  await expect(page.getByRole("heading", { name: "Data Analytics" })).toBeVisible();
}

const counter = (page: Page, name: string) => page.getByTestId(`counter-${name}`);

/** The rows of a panel as "name count width" lines, in screen order. */
async function rows(page: Page, panel: "category" | "tag") {
  return page
    .getByTestId(`${panel}-panel`)
    .getByTestId("count-row")
    .evaluateAll((list) =>
      list.map((row) => {
        const part = (id: string) => row.querySelector<HTMLElement>(`[data-testid=${id}]`)!;
        return `${part("count-row-name").textContent} ${part("count-row-count").textContent} ${part("count-row-fill").style.width}`;
      }),
    );
}

/** The statistics commands the page sends from now on, with their arguments. */
function recordStatisticsCalls(page: Page) {
  const calls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
  page.on("request", (request) => {
    if (!request.url().endsWith("/__ipc")) return;
    const call = request.postDataJSON() as { cmd: string; args: Record<string, unknown> };
    if (call.cmd.endsWith("_statistics")) calls.push(call);
  });
  return calls;
}

test("notes made in two categories with tags show their counts", async ({ core, app }) => {
  await seedNotes(core);
  const page = await app.open();
  await openDashboard(page);

  await expect(counter(page, "total")).toHaveText("5");
  await expect(counter(page, "today")).toHaveText("5");
  await expect(counter(page, "week")).toHaveText("5");
  await expect(counter(page, "duration")).toHaveText("0seconds");
  await expect(page.getByTestId("average-daily")).toHaveText("0.17");
  await expect(page.getByTestId("average-session")).toHaveText("0seconds");

  // Every category is listed, largest first; the two without live notes in either order.
  const categoryRows = await rows(page, "category");
  expect(categoryRows.slice(0, 2)).toEqual(["Concept 3 60%", "Opinion 2 40%"]);
  expect(categoryRows.slice(2).sort()).toEqual(["Action 0 0%", "Question 0 0%"]);
  expect(await rows(page, "tag")).toEqual(["#history 3 100%", "#craft 2 66.6667%"]);
});

test("a range without notes shows 0 and 0.00; the clear button starts one load", async ({
  core,
  app,
}) => {
  await seedNotes(core);
  const page = await app.open();
  await openDashboard(page);
  await expect(counter(page, "total")).toHaveText("5");
  const calls = recordStatisticsCalls(page);

  await page.getByLabel("Start Date").fill("2000-01-01");
  await page.getByLabel("End Date").fill("2000-01-31");
  for (const name of ["total", "today", "week"]) await expect(counter(page, name)).toHaveText("0");
  await expect(page.getByTestId("average-daily")).toHaveText("0.00");
  // Category counts are of all time whatever the range: each bar is a share of the counts shown.
  expect((await rows(page, "category")).slice(0, 2)).toEqual(["Concept 3 60%", "Opinion 2 40%"]);
  expect(calls.filter((c) => c.cmd === "get_note_statistics").map((c) => c.args)).toEqual([
    { startDate: "2000-01-01" },
    { startDate: "2000-01-01", endDate: "2000-01-31" },
  ]);

  calls.length = 0;
  const answered = page.waitForResponse(
    (response) =>
      response.url().endsWith("/__ipc") &&
      (response.request().postDataJSON() as { cmd: string }).cmd === "get_note_statistics",
  );
  await page.getByRole("button", { name: "Clear Filter" }).click();
  await answered;
  await expect(counter(page, "total")).toHaveText("5");
  await expect(page.getByRole("button", { name: "Clear Filter" })).toBeHidden();
  await expect(page.getByLabel("Start Date")).toHaveValue("");
  await expect(page.getByLabel("End Date")).toHaveValue("");
  // A second load would have been sent together with the first, before its answer came back.
  expect(calls).toEqual([
    { cmd: "get_note_statistics", args: {} },
    { cmd: "get_category_statistics", args: {} },
    { cmd: "get_tag_statistics", args: {} },
  ]);
});
