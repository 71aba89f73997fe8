// The four provider platforms: their titles, default models and default service addresses.
// The addresses equal the core's built-in defaults for a configuration without a base address.
import type { TFunction } from "i18next";

export const DEFAULT_MODELS: Record<string, string> = {
  openai: "gpt-3.5-turbo",
  "openai-cn": "gpt-3.5-turbo",
  anthropic: "claude-3-sonnet-20240229",
  google: "gemini-pro",
};

export const DEFAULT_BASE_URLS: Record<string, string> = {
  openai: "https://api.openai.com/v1",
  "openai-cn": "https://api.openai.com/v1",
  anthropic: "https://api.anthropic.com",
  google: "https://generativelanguage.googleapis.com",
};

const FIXED_LABELS: Record<string, string> = {
  openai: "OpenAI (GPT)",
  anthropic: "Anthropic (Claude)",
  google: "Google (Gemini)",
};

/** The card title of a platform; one outside the table is shown as its own text. */
export function platformLabel(platform: string, t: TFunction): string {
  if (platform === "openai-cn") return t("ai.openaiCn");
  return FIXED_LABELS[platform] ?? platform;
}

export function defaultModel(platform: string): string {
  return DEFAULT_MODELS[platform] ?? "";
}

export function defaultBaseUrl(platform: string): string {
  return DEFAULT_BASE_URLS[platform] ?? "";
}
