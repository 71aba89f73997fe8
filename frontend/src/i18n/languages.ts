// The two interface languages and the exact codes the page compares against.

export const LANGUAGE_STORAGE_KEY = "i18nextLng";

export type Language = "en" | "zh-CN";

export interface LanguageChoice {
  code: Language;
  name: string;
  nativeName: string;
}

export const LANGUAGE_CHOICES: readonly LanguageChoice[] = [
  { code: "en", name: "English", nativeName: "English" },
  { code: "zh-CN", name: "Chinese (Simplified)", nativeName: "简体中文" },
];

/** Any code other than the two exact ones (a stored "zh", "fr", garbage) means English. */
export function toLanguage(code: string | null | undefined): Language {
  return LANGUAGE_CHOICES.find((choice) => choice.code === code)?.code ?? "en";
}
