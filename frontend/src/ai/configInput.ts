// How the AI configuration form reads its number fields. A field shows what was typed; an
// emptied field means the default; a text that is not a number in the field's range is
// refused (null), and the form then shows why and does not save.

export const DEFAULT_TEMPERATURE = 0.7;
export const TEMPERATURE_RANGE = { min: 0, max: 2 } as const;
export const DEFAULT_MAX_TOKENS = 2000;
export const MAX_TOKENS_RANGE = { min: 100, max: 8000 } as const;

function readNumber(text: string, fallback: number, range: { min: number; max: number }) {
  const trimmed = text.trim();
  if (trimmed === "") return fallback;
  const value = Number(trimmed);
  return Number.isFinite(value) && value >= range.min && value <= range.max ? value : null;
}

export function readTemperature(text: string): number | null {
  return readNumber(text, DEFAULT_TEMPERATURE, TEMPERATURE_RANGE);
}

export function readMaxTokens(text: string): number | null {
  const value = readNumber(text, DEFAULT_MAX_TOKENS, MAX_TOKENS_RANGE);
  return value !== null && Number.isInteger(value) ? value : null;
}

/** The base-address field emptied means "no base address": the core then uses its default. */
export function readBaseUrl(text: string): string | null {
  return text === "" ? null : text;
}

export function isBlankKey(key: string | null): boolean {
  return key === null || key.trim() === "";
}
