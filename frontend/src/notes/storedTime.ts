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

// One formatter a form and zone, made once: making one (as each toLocaleString call with
// options does) reads the locale's data again, and the first one of a page costs tens of ms.
const DATE: Intl.DateTimeFormatOptions = { year: "numeric", month: "numeric", day: "numeric" };
const DATE_TIME: Intl.DateTimeFormatOptions = {
  ...DATE,
  hour: "numeric",
  minute: "numeric",
  second: "numeric",
  hourCycle: "h23",
};
const formats = new Map<string, Intl.DateTimeFormat>();

function formatter(options: Intl.DateTimeFormatOptions, timeZone?: string): Intl.DateTimeFormat {
  const key = `${options === DATE ? "date" : "time"} ${timeZone ?? ""}`;
  let format = formats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat("zh-CN", { ...options, timeZone });
    formats.set(key, format);
  }
  return format;
}

/** "2024/3/5"; a text that is not a stored time is shown unchanged. */
export function formatStoredDate(text: string | null | undefined, timeZone?: string): string {
  if (!text) return "";
  const date = readStoredTime(text);
  return date ? formatter(DATE, timeZone).format(date) : text;
}

/** "2024/3/5 14:07:09"; a text that is not a stored time is shown unchanged. */
export function formatStoredDateTime(text: string | null | undefined, timeZone?: string): string {
  if (!text) return "";
  const date = readStoredTime(text);
  return date ? formatter(DATE_TIME, timeZone).format(date) : text;
}

/** Makes the formatters of the local zone ready, so the first note shown does not wait for them. */
export function prepareStoredTimeFormats(): void {
  formatter(DATE);
  formatter(DATE_TIME);
}
