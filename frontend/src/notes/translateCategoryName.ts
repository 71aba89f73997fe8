// Display names of the four built-in categories per interface language. Categories are stored
// under their Chinese names; every other name is the user's own and shows as stored.

export const builtinCategoryNames: Readonly<Record<string, Readonly<Record<string, string>>>> = {
  概念: { en: "Concept", "zh-CN": "概念" },
  观点: { en: "Opinion", "zh-CN": "观点" },
  疑问: { en: "Question", "zh-CN": "疑问" },
  行动: { en: "Action", "zh-CN": "行动" },
};

/** The name to show for a stored category name in the language with this code. */
export function translateCategoryName(name: string, language: string): string {
  const names = Object.hasOwn(builtinCategoryNames, name) ? builtinCategoryNames[name] : null;
  return names && Object.hasOwn(names, language) ? names[language] : name;
}
