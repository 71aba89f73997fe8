import i18n from "i18next";
import { describe, expect, it } from "vitest";
import { formatDuration } from "./formatDuration";

describe("formatDuration", () => {
  it.each([
    [0, "0seconds", "0秒"],
    [59, "59seconds", "59秒"],
    [60, "1minutes", "1分钟"],
    [3599, "59minutes", "59分钟"],
    [3600, "1 hours 0 minutes", "1小时0分钟"],
    [3661, "1 hours 1 minutes", "1小时1分钟"],
    [90000, "25 hours 0 minutes", "25小时0分钟"],
  ])("%i seconds read %s / %s", async (seconds, english, chinese) => {
    expect(formatDuration(seconds, i18n.t)).toBe(english);
    await i18n.changeLanguage("zh-CN");
    expect(formatDuration(seconds, i18n.t)).toBe(chinese);
  });
});
