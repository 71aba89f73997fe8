// Stored UTC texts are shown in the reader's time zone, in the zh-CN numeric form.
import { describe, expect, it } from "vitest";
import { formatStoredDate, formatStoredDateTime } from "./storedTime";

describe("stored times", () => {
  it.each([
    ["2024-03-05 14:07:09", "UTC", "2024/3/5", "2024/3/5 14:07:09"],
    ["2026-12-16 00:42:12", "Asia/Shanghai", "2026/12/16", "2026/12/16 08:42:12"],
    ["2024-12-31 23:30:00", "Asia/Shanghai", "2025/1/1", "2025/1/1 07:30:00"],
    ["2024-03-05 02:00:00", "America/New_York", "2024/3/4", "2024/3/4 21:00:00"],
    ["not a time", "Asia/Shanghai", "not a time", "not a time"],
    ["", "UTC", "", ""],
  ])("%s in %s", (stored, zone, date, dateTime) => {
    expect(formatStoredDate(stored, zone)).toBe(date);
    expect(formatStoredDateTime(stored, zone)).toBe(dateTime);
  });
});
