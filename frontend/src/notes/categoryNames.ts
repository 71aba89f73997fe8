// Display names of the four built-in categories, which the core stores in Chinese. Any other
// category name, and any language without a column here, shows the name as stored.

export const builtinCategoryNames: Record<string, Record<string, string>> = {
  概念: { en: "Concept", "zh-CN": "概念" },
  观点: { en: "Opinion", "zh-CN": "观点" },
  疑问: { en: "Question", "zh-CN": "疑问" },
  行动: { en: "Action", "zh-CN": "行动" },
};

export function translateCategoryName(name: string, language: string): string {
  const row = Object.hasOwn(builtinCategoryNames, name) ? builtinCategoryNames[name] : undefined;
  return row && Object.hasOwn(row, language) ? row[language] : name;
}
