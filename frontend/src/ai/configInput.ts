// How the AI configuration form reads its number fields: a field that holds no number takes
// the default at once. Bounds of the fields only limit their arrow steps, not what is saved.

export const DEFAULT_TEMPERATURE = 0.7;
export const DEFAULT_MAX_TOKENS = 2000;

export function readTemperature(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? DEFAULT_TEMPERATURE : value;
}

export function readMaxTokens(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) || value === 0 ? DEFAULT_MAX_TOKENS : value;
}

/** The base-address field emptied means "no base address": the core then uses its default. */
export function readBaseUrl(text: string): string | null {
  return text === "" ? null : text;
}

export function isBlankKey(key: string | null): boolean {
  return key === null || key.trim() === "";
}
