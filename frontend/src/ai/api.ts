// The assistant's calls to the core: the stored provider configurations, saving one, and the
// explanation of a selected passage by the active one.
import { invoke } from "../core/api";
import type { AIConfig } from "../core/types";

export function getAiConfigs(): Promise<AIConfig[]> {
  return invoke("get_ai_configs");
}

export function updateAiConfig(config: AIConfig): Promise<null> {
  return invoke("update_ai_config", { config });
}

/** The model's explanation of the passage, in the setting of the chapter it is from. */
export function explainText(
  selectedText: string,
  bookId: number,
  chapterIndex: number,
): Promise<string> {
  return invoke("explain_text", { selectedText, bookId, chapterIndex });
}
