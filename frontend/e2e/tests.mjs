// The end-to-end tests: the real page, served by the bridge, against the real core. Each test
// names the core commands it needs; the runner skips a test whose commands are not built yet.
import assert from "node:assert/strict";
import { join } from "node:path";
import { corpusDir, ipc, pickFile } from "./harness.mjs";

const BOOK_FILE = "txt_en_pride-and-prejudice.txt";
const toast = (page, text) => page.locator("[data-toast-type]", { hasText: text });

async function openGeneralSettings(page) {
  await page.getByTitle(/^(Global Settings|全局设置)$/).click();
  await page.getByRole("tab", { name: /^(General|通用)$/ }).click();
}

export const tests = [
  {
    name: "a fresh profile shows the empty library in English",
    needs: [["get_books", {}]],
    async run(session) {
      const page = await session.open();
      await page.getByText("No books in library").waitFor();
      assert.equal(await page.locator("html").getAttribute("lang"), "en");
      assert.equal(await page.evaluate(() => localStorage.getItem("i18nextLng")), "en");
    },
  },
  {
    name: "importing a plain-text book shows its card; importing it again is refused",
    needs: [
      ["upload_epub_file", {}],
      ["get_books", {}],
      ["get_book_details", { id: 1 }],
      ["get_reading_progress", { bookId: 1 }],
    ],
    async run(session) {
      const page = await session.open();
      const file = join(corpusDir(), BOOK_FILE);
      await pickFile(session.url, file);
      await page.getByRole("button", { name: "Import EPUB" }).click();
      await toast(page, "Processing... Success").waitFor({ timeout: 60_000 });

      const { ok: books } = await ipc(session.url, "get_books");
      assert.equal(books.length, 1);
      const card = page.getByTestId("book-card");
      await card.getByText(books[0].title, { exact: true }).waitFor();
      await card.getByText("0% Read", { exact: true }).waitFor();

      await pickFile(session.url, file);
      await page.getByRole("button", { name: "Import EPUB" }).click();
      await toast(page, "Upload failed: UNIQUE constraint failed: books.file_path").waitFor();
      assert.equal(await page.getByTestId("book-card").count(), 1);
    },
  },
  {
    name: "a cancelled file dialog shows the core's cancellation text",
    needs: [["upload_epub_file", {}]],
    async run(session) {
      const page = await session.open();
      await pickFile(session.url, null);
      await page.getByRole("button", { name: "Import EPUB" }).click();
      await toast(page, "Upload failed: 用户取消操作").waitFor();
      await page.getByRole("button", { name: "Import EPUB" }).waitFor();
    },
  },
  {
    name: "choosing 简体中文 relabels the page at once and survives a reload and a restart",
    needs: [],
    async run(session) {
      let page = await session.open();
      await openGeneralSettings(page);
      await page.getByTitle("Change Language").click();
      await page.getByText("简体中文").click();
      await page.getByRole("heading", { name: "设置" }).waitFor();
      await page.getByRole("tab", { name: "通用" }).waitFor();
      await page.getByRole("button", { name: "Close" }).click();
      await page.getByText("图书馆中没有书籍").waitFor();
      await page.getByRole("button", { name: "导入 EPUB" }).waitFor();

      await page.reload();
      await page.getByText("图书馆中没有书籍").waitFor();
      assert.equal(await page.locator("html").getAttribute("lang"), "zh-CN");

      await session.close();
      page = await session.open();
      await page.getByText("图书馆中没有书籍").waitFor();
    },
  },
  {
    name: "saving an AI configuration marks it Currently Active",
    needs: [
      ["get_ai_configs", {}],
      [
        "update_ai_config",
        {
          config: {
            id: 999999,
            platform: "openai",
            api_key: null,
            base_url: null,
            model: "probe",
            temperature: 0.7,
            max_tokens: 2000,
            is_active: false,
          },
        },
      ],
    ],
    async run(session) {
      const page = await session.open();
      await page.getByTitle("Global Settings").click();
      await page.getByRole("button", { name: "AI Configuration" }).click();
      const card = page.getByTestId("ai-config-openai");
      await card.getByRole("button", { name: "Configure" }).click();
      await card.getByPlaceholder("Enter API Key").fill("sk-e2e");
      await card.getByLabel("Activate this configuration").check();
      await card.getByRole("button", { name: "Save" }).click();
      await page.getByTestId("ai-config-openai").waitFor({ state: "detached" });

      await page.getByRole("button", { name: "AI Configuration" }).click();
      await page.getByTestId("ai-config-openai").getByText("Currently Active").waitFor();
      assert.equal(await page.getByText("Currently Active").count(), 1);
      await page.getByTestId("ai-config-openai").getByText("Configured", { exact: true }).waitFor();

      const { ok: configs } = await ipc(session.url, "get_ai_configs");
      const openai = configs.find((c) => c.platform === "openai");
      assert.deepEqual([openai.api_key, openai.is_active], ["sk-e2e", true]);
    },
  },
];
