// The settings dialog against the real core: the language choice and its storage, an AI
// configuration saved and marked active.
import { expect, test } from "./support/fixtures";
import { openGeneralSettings } from "./support/page";
import type { AIConfig } from "../src/core/types";

test("choosing 简体中文 relabels the page at once and survives a reload and a restart", async ({
  app,
}) => {
  let page = await app.open();
  await openGeneralSettings(page);
  await page.getByTitle("Change Language").click();
  await page.getByText("简体中文").click();
  await expect(page.getByRole("heading", { name: "设置" })).toBeVisible();
  await expect(page.getByRole("tab", { name: "通用" })).toBeVisible();
  await page.getByRole("button", { name: "Close" }).click();
  await expect(page.getByText("图书馆中没有书籍")).toBeVisible();
  await expect(page.getByRole("button", { name: "导入 EPUB" })).toBeVisible();

  await page.reload();
  await expect(page.getByText("图书馆中没有书籍")).toBeVisible();
  await expect(page.locator("html")).toHaveAttribute("lang", "zh-CN");

  page = await app.restart();
  await expect(page.getByText("图书馆中没有书籍")).toBeVisible();
});

test("saving an AI configuration marks it Currently Active", async ({ page, core }) => {
  await page.getByTitle("Global Settings").click();
  await page.getByRole("button", { name: "AI Configuration" }).click();
  const card = page.getByTestId("ai-config-openai");
  await card.getByRole("button", { name: "Configure" }).click();
  await card.getByPlaceholder("Enter API Key").fill("sk-e2e");
  await card.getByLabel("Activate this configuration").check();
  await card.getByRole("button", { name: "Save" }).click();
  await expect(page.getByTestId("ai-config-openai")).toHaveCount(0);

  await page.getByRole("button", { name: "AI Configuration" }).click();
  await expect(page.getByTestId("ai-config-openai").getByText("Currently Active")).toBeVisible();
  await expect(page.getByText("Currently Active")).toHaveCount(1);
  await expect(
    page.getByTestId("ai-config-openai").getByText("Configured", { exact: true }),
  ).toBeVisible();

  const configs = await core.invoke<AIConfig[]>("get_ai_configs");
  const openai = configs.find((c) => c.platform === "openai");
  expect([openai?.api_key, openai?.is_active]).toEqual(["sk-e2e", true]);
});
