// The notes of the reading view against the real core: the sidebar's search as typed, editing
// with autosave and its indicator (kept after a restart), the trash (delete, restore, delete
// for good one by one and in a batch), a note from a selected passage with a category and two
// tags found again by a typed query and by tag, and the note panel's jumps to the chapter and
// to the passage.
import type { Page } from "@playwright/test";
import type { Category, ChapterContentResponse, ChapterInfo, Note, Tag } from "../src/core/types";
import { expect, test, type Core } from "./support/fixtures";
import { notice } from "./support/page";
import { chapterTitle, openLibrary, selectPassage } from "./support/reading";

const BOOK = "txt_en_pride-and-prejudice.txt";
const cards = (page: Page) => page.getByTestId("note-card");
const panel = (page: Page) => page.getByTestId("note-detail-panel");
const sidebar = (page: Page) => page.getByTestId("notes-sidebar");

async function addNote(core: Core, request: Record<string, unknown>): Promise<Note> {
  return core.invoke<Note>("create_note", { request });
}

/** Imports the book, adds notes to its first chapter and opens it in the reading view. */
async function bookWithNotes(core: Core, app: Parameters<typeof openLibrary>[0], titles: string[]) {
  const bookId = await core.importBook(BOOK);
  const notes: Note[] = [];
  for (const title of titles) {
    notes.push(
      await addNote(core, { title, content: `About ${title}`, book_id: bookId, chapter_index: 0 }),
    );
  }
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await expect(cards(page)).toHaveCount(titles.length);
  return { page, bookId, notes };
}

/** Accepts every confirmation and alert of the page and remembers their texts. */
function acceptDialogs(page: Page): string[] {
  const texts: string[] = [];
  page.on("dialog", (dialog) => {
    texts.push(dialog.message());
    void dialog.accept();
  });
  return texts;
}

test("the search narrows the list as the query is typed", async ({ app, core }) => {
  const { page } = await bookWithNotes(core, app, [
    "River bank",
    "River mouth",
    "Riverside walk",
    "Mountain pass",
  ]);
  const search = sidebar(page).getByPlaceholder("Search notes...");
  await search.pressSequentially("Riv", { delay: 80 });
  await expect(cards(page)).toHaveCount(3);
  await search.pressSequentially("er ", { delay: 80 });
  await expect(cards(page)).toHaveCount(2);
  await search.pressSequentially("m", { delay: 80 });
  await expect(cards(page)).toHaveText([/River mouth/]);
  await search.clear();
  await expect(cards(page)).toHaveCount(4);
});

test("an edit is saved by itself, shown as Saving... then Saved, and is there after a restart", async ({
  app,
  core,
}) => {
  const { page, notes } = await bookWithNotes(core, app, ["First thoughts"]);
  await cards(page).first().click();
  await expect(panel(page).getByTestId("note-title")).toHaveText("First thoughts");
  // Every text the indicator shows, in order, however briefly.
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { statuses: string[] }).statuses = seen;
    new MutationObserver(() => {
      const text = document.querySelector('[data-testid="save-status"]')?.textContent ?? "";
      if (text && seen.at(-1) !== text) seen.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await panel(page).getByRole("button", { name: "Edit" }).click();
  await panel(page).getByRole("textbox", { name: "Title" }).fill("Second thoughts");
  await panel(page).getByRole("textbox", { name: "Content" }).fill("Written in the panel");
  await expect(panel(page).getByTestId("save-status")).toHaveText("Saved", { timeout: 10_000 });
  // One save, or two when the fills lie more than 2 s apart; never a failure.
  const statuses = await page.evaluate(
    () => (window as unknown as { statuses: string[] }).statuses,
  );
  expect(statuses.slice(0, 2)).toEqual(["Saving...", "Saved"]);
  expect(statuses).not.toContain("Save Failed");

  const restarted = await app.restart();
  await restarted.getByTestId("book-card").click();
  await expect(cards(restarted)).toHaveText([/Second thoughtsWritten in the panel/]);
  await cards(restarted).first().click();
  await expect(panel(restarted).getByTestId("note-title")).toHaveText("Second thoughts");
  const stored = await core.invoke<Note>("get_note", { id: notes[0].id });
  expect(stored).toMatchObject({ title: "Second thoughts", content: "Written in the panel" });
});

test("a deleted note goes to the trash, comes back by restore, and a batch deletes for good", async ({
  app,
  core,
}) => {
  const { page, notes } = await bookWithNotes(core, app, ["Alpha", "Beta", "Gamma", "Delta"]);
  const asked = acceptDialogs(page);
  const deleteFromPanel = async (title: string) => {
    await cards(page).filter({ hasText: title }).click();
    await expect(panel(page).getByTestId("note-title")).toHaveText(title);
    await panel(page).getByRole("button", { name: "Delete" }).click();
    await expect(cards(page).filter({ hasText: title })).toHaveCount(0);
  };

  await deleteFromPanel("Alpha");
  await expect(panel(page)).toContainText("Select a note to view details");
  await sidebar(page).getByRole("button", { name: "Trash" }).click();
  const entries = page.getByTestId("trash-entry");
  await expect(entries).toHaveText([/AlphaDeleted at: \d{4}\/\d{1,2}\/\d{1,2} \d{2}:\d{2}:\d{2}/]);
  await entries.first().getByRole("button", { name: "Restore" }).click();
  await expect(page.getByText("Trash is empty")).toBeVisible();
  await sidebar(page).getByRole("button", { name: "Notes", exact: true }).click();
  await expect(cards(page)).toHaveCount(4);

  await deleteFromPanel("Beta");
  await deleteFromPanel("Gamma");
  await deleteFromPanel("Delta");
  await sidebar(page).getByRole("button", { name: "Trash" }).click();
  await expect(entries).toHaveCount(3);
  await entries
    .filter({ hasText: "Delta" })
    .getByRole("button", { name: "Delete Permanently" })
    .click();
  await expect(entries).toHaveCount(2);
  for (const entry of await entries.all()) await entry.getByRole("checkbox").check();
  await expect(page.getByTestId("trash-selection-bar")).toContainText("2 item(s) selected");
  await page.getByRole("button", { name: "Batch Delete" }).click();
  await expect(page.getByText("Trash is empty")).toBeVisible();
  expect(asked).toContain(
    "Are you sure you want to permanently delete 2 selected note(s)? This action cannot be undone.",
  );
  expect(await core.invoke<Note[]>("get_trash_notes")).toEqual([]);
  const live = await core.invoke<Note[]>("get_notes", { categoryId: null, tagId: null });
  expect(live.map((note) => note.id)).toEqual([notes[0].id]);
});

test("a note made from a selection with a category and two tags is found by query and tag", async ({
  app,
  core,
}) => {
  const bookId = await core.importBook(BOOK);
  for (const name of ["places", "people", "history"])
    await core.invoke<Tag>("create_tag", { name });
  const categories = await core.invoke<Category[]>("get_categories");
  await addNote(core, { title: "Unrelated", book_id: bookId, chapter_index: 0 });
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await expect(cards(page)).toHaveCount(1);

  const passage = await selectPassage(page);
  await page.getByTestId("selection-toolbar").getByTitle("Create Note").click();
  const dialog = page.getByRole("dialog", { name: "Create Note" });
  await expect(dialog.getByText(`"${passage}"`)).toBeVisible();
  await expect(dialog.getByRole("textbox", { name: /Notes/ })).toHaveValue(passage.slice(0, 50));
  await dialog.getByRole("textbox", { name: "Content" }).fill("Mrs. Bennet's hopes");
  await dialog.getByRole("combobox").selectOption({ label: "观点" });
  await dialog.getByRole("button", { name: "#people" }).click();
  await dialog.getByRole("button", { name: "#history" }).click();
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(dialog).toHaveCount(0);
  await expect(notice(page, "Note created successfully")).toBeVisible();
  await expect(cards(page)).toHaveCount(2);
  // The passage's mark is drawn at once, and the new note is the one a word of it finds.
  const created = (await core.invoke<Note[]>("get_notes", { categoryId: null, tagId: null })).find(
    (note) => note.highlighted_text === passage,
  )!;
  await expect(page.locator(`[data-note-id="${created.id}"]`).first()).toBeVisible();
  const word = passage.match(/[A-Za-z]{4,}/)![0];
  const search = sidebar(page).getByPlaceholder("Search notes...");
  await search.pressSequentially(word, { delay: 60 });
  await expect(cards(page)).toHaveCount(1);
  await expect(cards(page)).toContainText(passage.slice(0, 20));
  await search.clear();
  await expect(cards(page)).toHaveCount(2);

  await page.getByTestId("tag-chips").getByRole("button", { name: "#people", exact: true }).click();
  await expect(cards(page)).toHaveText([
    new RegExp(`Opinion#people#history|Opinion#history#people`),
  ]);
  await cards(page).first().click();
  await expect(panel(page)).toContainText(`"${passage}"`);
  const found = await core.invoke<Note[]>("get_notes", {
    categoryId: null,
    tagId: (await core.invoke<Tag[]>("get_tags")).find((tag) => tag.name === "people")!.id,
  });
  expect(found).toHaveLength(1);
  expect(found[0]).toMatchObject({
    content: "Mrs. Bennet's hopes",
    category_id: categories.find((c) => c.name === "观点")!.id,
    book_id: bookId,
    chapter_index: 0,
    highlighted_text: passage,
    annotation_type: null,
  });
  expect(found[0].tags.map((tag) => tag.name).sort()).toEqual(["history", "people"]);
});

test("Jump to Chapter shows the note's chapter and Locate in Text brings its passage into view", async ({
  app,
  core,
}) => {
  const bookId = await core.importBook(BOOK);
  const chapters = await core.invoke<ChapterInfo[]>("get_book_details", { id: bookId });
  const index = 5;
  const { content } = await core.invoke<ChapterContentResponse>("get_chapter_content", {
    bookId,
    chapterId: Number(chapters[index].id),
  });
  // A plain passage from the chapter's last long paragraph, far below the top.
  const paragraphs = [...content.matchAll(/<p>([^<&]{120,})<\/p>/g)].map((m) => m[1]);
  const passage = paragraphs.at(-1)!.slice(20, 80).trim();
  const note = await addNote(core, {
    title: "Far down the chapter",
    highlighted_text: passage,
    book_id: bookId,
    chapter_index: index,
  });
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await expect(chapterTitle(page)).toHaveText(chapters[0].title);

  await cards(page).first().click();
  await panel(page).getByRole("button", { name: "Jump to Chapter" }).click();
  await expect(chapterTitle(page)).toHaveText(chapters[index].title);
  const mark = page.locator(`[data-note-id="${note.id}"]`).first();
  await expect(mark).toHaveText(passage);
  await expect(mark).not.toBeInViewport();
  await panel(page).getByRole("button", { name: "Locate in Text" }).click();
  await expect(mark).toBeInViewport();
});

// Each way of leaving a note with a change typed less than 2 s ago; the change is in the core.
const leaves: [string, (page: Page) => Promise<unknown>][] = [
  ["another note is picked", (page) => cards(page).nth(1).click()],
  ["the reader goes back to the library", (page) => page.getByText("Back to Library").click()],
  ["reading mode is entered with F11", (page) => page.keyboard.press("F11")],
  ["the page is reloaded", (page) => page.reload()],
];
for (const [name, leave] of leaves) {
  test(`an edit typed just before ${name} is saved`, async ({ app, core }) => {
    const { page, notes } = await bookWithNotes(core, app, ["Left note", "Other note"]);
    const left = notes.find((note) => note.title === "Left note")!;
    await cards(page).filter({ hasText: "Left note" }).click();
    await panel(page).getByRole("button", { name: "Edit" }).click();
    await panel(page).getByRole("textbox", { name: "Content" }).fill("typed at the last moment");
    await leave(page);
    await expect
      .poll(async () => (await core.invoke<Note>("get_note", { id: left.id })).content)
      .toBe("typed at the last moment");
  });
}

test("No Category and Save leave the note without a category", async ({ app, core }) => {
  const category = (await core.invoke<Category[]>("get_categories"))[0];
  const bookId = await core.importBook(BOOK);
  const note = await addNote(core, {
    title: "Filed",
    book_id: bookId,
    chapter_index: 0,
    category_id: category.id,
  });
  const page = await openLibrary(app);
  await page.getByTestId("book-card").click();
  await cards(page).first().click();
  await panel(page).getByRole("button", { name: "Edit" }).click();
  await panel(page)
    .getByRole("combobox", { name: "Category" })
    .selectOption({ label: "No Category" });
  await panel(page).getByRole("button", { name: "Save" }).click();
  await expect(panel(page).getByRole("button", { name: "Edit" })).toBeVisible();
  expect((await core.invoke<Note>("get_note", { id: note.id })).category_id).toBeNull();
});

test("the sidebar keeps its query and selection over an autosave", async ({ app, core }) => {
  const { page } = await bookWithNotes(core, app, ["River bank", "River mouth", "Mountain"]);
  await sidebar(page).getByPlaceholder("Search notes...").fill("River");
  await expect(cards(page)).toHaveCount(2);
  await cards(page).filter({ hasText: "River mouth" }).click();
  await panel(page).getByRole("button", { name: "Edit" }).click();
  await panel(page).getByRole("textbox", { name: "Content" }).fill("Where it meets the sea");
  await expect(panel(page).getByTestId("save-status")).toHaveText("Saved", { timeout: 10_000 });
  await expect(cards(page).filter({ hasText: "Where it meets the sea" })).toBeVisible();
  await expect(sidebar(page).getByPlaceholder("Search notes...")).toHaveValue("River");
  await expect(cards(page)).toHaveCount(2);
  await expect(panel(page).getByRole("textbox", { name: "Content" })).toHaveValue(
    "Where it meets the sea",
  );
});

test.describe("eight hours east of UTC", () => {
  test.use({ timezoneId: "Asia/Shanghai" });

  test("a note's stored UTC times are shown in local time", async ({ app, core }) => {
    const { page, notes } = await bookWithNotes(core, app, ["Dated"]);
    const [day, time] = notes[0].created_at.split(" ");
    const local = new Date(`${day}T${time}Z`).toLocaleString("zh-CN", {
      timeZone: "Asia/Shanghai",
      hourCycle: "h23",
    });
    await cards(page).first().click();
    await expect(panel(page)).toContainText(`Created: ${local}`);
    await expect(cards(page).first()).toContainText(local.split(" ")[0]);
  });
});
