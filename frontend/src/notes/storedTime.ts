// The core's stored times ("2024-03-05 14:07:09", UTC without a zone) shown in the reader's
// local time (or the given zone), in the zh-CN numeric form whatever the interface language.

const STORED = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?/;

function readStoredTime(text: string): Date | null {
  const match = STORED.exec(text);
  if (!match) return null;
  const [, year, month, day, hours = "0", minutes = "0", seconds = "0"] = match;
  const date = new Date(Date.UTC(+year, +month - 1, +day, +hours, +minutes, +seconds));
  return Number.isNaN(date.getTime()) ? null : date;
}

/** "2024/3/5"; a text that is not a stored time is shown unchanged. */
export function formatStoredDate(text: string | null | undefined, timeZone?: string): string {
  if (!text) return "";
  return readStoredTime(text)?.toLocaleDateString("zh-CN", { timeZone }) ?? text;
}

/** "2024/3/5 14:07:09"; a text that is not a stored time is shown unchanged. */
export function formatStoredDateTime(text: string | null | undefined, timeZone?: string): string {
  if (!text) return "";
  return readStoredTime(text)?.toLocaleString("zh-CN", { hourCycle: "h23", timeZone }) ?? text;
}
