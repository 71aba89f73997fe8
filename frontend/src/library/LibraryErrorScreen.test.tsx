// The library error screen says once that nothing was changed, whether the core's text already
// says it or not.
import { render, screen } from "@testing-library/react";
import i18n from "i18next";
import { afterEach, describe, expect, it } from "vitest";
import LibraryErrorScreen from "./LibraryErrorScreen";

const NEWER =
  "资料库的格式（第 99 版）比本程序所知的（第 2 版）新，请用较新版本的程序打开；资料库未作任何改动";
const NO_KEY = "获取加密密钥失败: 缺少密钥文件: /k。在此之前笔记不会被改动";

describe("LibraryErrorScreen", () => {
  afterEach(async () => {
    await i18n.changeLanguage("en");
  });

  it.each([
    ["zh-CN", NEWER, "资料库未作任何改动"],
    ["zh-CN", NO_KEY, "资料库未作任何改动"],
    ["en", NEWER, "Nothing in the library was changed."],
  ])("in %s with the cause %j says %j once", async (language, cause, words) => {
    await i18n.changeLanguage(language);
    const { container } = render(<LibraryErrorScreen cause={cause} onRetry={() => {}} />);
    expect(screen.getByTestId("fault-cause")).toHaveTextContent(cause);
    expect((container.textContent ?? "").split(words).length - 1).toBe(1);
  });
});
