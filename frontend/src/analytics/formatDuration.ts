// A number of whole seconds as the dashboard shows it: seconds below a minute, whole minutes
// below an hour, else hours and minutes (left-over seconds dropped; no unit above the hour).

/** The part of a translation function this needs; `i18n.t` and `useTranslation().t` fit. */
export type Translate = (key: string, values?: Record<string, number>) => string;

export function formatDuration(seconds: number, t: Translate): string {
  // The value and its unit stand side by side without a space, in both languages.
  if (seconds < 60) return `${seconds}${t("analytics.seconds")}`;
  if (seconds < 3600) return `${Math.floor(seconds / 60)}${t("analytics.minutes")}`;
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return t("analytics.hoursMinutes", { hours, minutes });
}
