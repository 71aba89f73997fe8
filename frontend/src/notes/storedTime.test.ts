// Stored UTC texts are shown as written, without a zone conversion, in the zh-CN numeric form.
import { describe, expect, it } from "vitest";
import { formatStoredDate, formatStoredDateTime } from "./storedTime";

describe("stored times", () => {
  it.each([
    ["2024-03-05 14:07:09", "2024/3/5", "2024/3/5 14:07:09"],
    ["2024-12-31 00:00:01", "2024/12/31", "2024/12/31 00:00:01"],
    ["not a time", "not a time", "not a time"],
    ["", "", ""],
  ])("%s", (stored, date, dateTime) => {
    expect(formatStoredDate(stored)).toBe(date);
    expect(formatStoredDateTime(stored)).toBe(dateTime);
  });
});
