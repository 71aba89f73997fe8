// The two resource sets hold the same keys and placeholders; the start language is the stored
// one, exactly "en" or "zh-CN", and English on a fresh profile.
import i18next from "i18next";
import { describe, expect, it, vi } from "vitest";
import { en } from "./en";
import { zhCN } from "./zh-CN";
import { setupTranslations } from "./setup";

type Tree = { [key: string]: string | Tree };

function flatten(tree: Tree, prefix = ""): Map<string, string> {
  const out = new Map<string, string>();
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix ? `${prefix}.${key}` : key;
    if (typeof value === "string") out.set(path, value);
    else for (const [k, v] of flatten(value, path)) out.set(k, v);
  }
  return out;
}

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();

describe("translation tables", () => {
  const english = flatten(en);
  const chinese = flatten(zhCN);

  it("hold the same 157 keys in both languages, in the same groups and order", () => {
    expect(english.size).toBe(157);
    expect([...chinese.keys()]).toEqual([...english.keys()]);
    expect(Object.keys(en)).toEqual([
      "nav",
      "library",
      "frame",
      "reader",
      "notes",
      "ai",
      "settings",
      "theme",
      "common",
      "errors",
      "analytics",
    ]);
  });

  it("give every key the same placeholders in both languages", () => {
    const withPlaceholders = [...english.keys()].filter(
      (k) => placeholders(english.get(k)!).length,
    );
    expect(withPlaceholders.sort()).toEqual(
      [
        "reader.annotationAdded",
        "reader.noteCreatedWithText",
        "notes.confirmRestore",
        "notes.confirmBatchDelete",
        "notes.selectedCount",
        "analytics.hoursMinutes",
      ].sort(),
    );
    for (const key of english.keys()) {
      expect(placeholders(chinese.get(key)!), key).toEqual(placeholders(english.get(key)!));
    }
  });

  it("have no empty text", () => {
    for (const [key, text] of chinese) {
      expect(text.trim(), key).not.toBe("");
    }
  });
});

function freshInstance(stored: string | null) {
  window.localStorage.clear();
  if (stored !== null) window.localStorage.setItem("i18nextLng", stored);
  return setupTranslations(i18next.createInstance());
}

describe("language at start", () => {
  it.each([
    [null, "en"],
    ["en", "en"],
    ["zh-CN", "zh-CN"],
    ["zh", "en"],
    ["zh-cn", "en"],
    ["zh-TW", "en"],
    ["fr-FR", "en"],
    ["", "en"],
  ])("stored %j starts in %s and stores it", (stored, expected) => {
    const instance = freshInstance(stored);
    expect(instance.language).toBe(expected);
    expect(window.localStorage.getItem("i18nextLng")).toBe(expected);
  });

  it("ignores the browser's languages on a fresh profile", () => {
    const spy = vi.spyOn(navigator, "languages", "get").mockReturnValue(["zh-CN", "zh"]);
    try {
      expect(freshInstance(null).language).toBe("en");
    } finally {
      spy.mockRestore();
    }
  });

  it("keeps a change for the next start", async () => {
    const instance = freshInstance(null);
    await instance.changeLanguage("zh-CN");
    expect(window.localStorage.getItem("i18nextLng")).toBe("zh-CN");
    expect(freshInstance("zh-CN").t("nav.library")).toBe("图书馆");
  });

  it.each([
    [
      "en",
      "reader.annotationAdded",
      { type: "Highlight", text: "<b>x</b>" },
      'Highlight annotation added: "<b>x</b>"',
    ],
    ["zh-CN", "reader.annotationAdded", { type: "高亮", text: "a" }, '已添加高亮标注: "a"'],
    [
      "en",
      "notes.confirmRestore",
      { count: 1 },
      "Are you sure you want to restore 1 selected note(s)?",
    ],
    ["en", "analytics.hoursMinutes", { hours: 2, minutes: 5 }, "2 hours 5 minutes"],
    ["zh-CN", "analytics.hoursMinutes", { hours: 2, minutes: 5 }, "2小时5分钟"],
    ["zh-CN", "no.such.key", {}, "no.such.key"],
  ])("in %s, %s fills its placeholders unescaped", (language, key, values, expected) => {
    const instance = freshInstance(language);
    expect(instance.t(key, values)).toBe(expected);
  });
});
