// The category and tag lists of the note panels, asked for together. Two ways of taking the
// answers, as their users have them:
//  - "each" (the sidebar, the create-note dialog): each answer replaces its own list; a failure
//    is written to the console and keeps the list it had; they load again whenever `reloadKey`
//    or the interface language changes while `enabled`;
//  - "both" (the frame, for the note panel): the two lists are set together once both have
//    answered, and stay as they were when either fails; loaded once, when mounted.
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Tag } from "../core/types";
import { useLatestLoad, type LoadOutcome } from "../core/useLatestLoad";
import { getCategories, getTags } from "./api";

export interface CategoriesAndTags {
  categories: Category[];
  tags: Tag[];
  /** The failure of the newest load of either list, or null. */
  error: unknown;
}

interface ListsOptions {
  answers: "each" | "both";
  reloadKey?: unknown;
  enabled?: boolean;
}

const NONE: never[] = [];

export function useCategoriesAndTags({
  answers,
  reloadKey,
  enabled = true,
}: ListsOptions): CategoriesAndTags {
  const { i18n } = useTranslation();
  const categories = useLatestLoad<Category[]>(NONE);
  const tags = useLatestLoad<Tag[]>(NONE);
  const { load: loadCategories } = categories;
  const { load: loadTags } = tags;
  // The "both" lists are not reloaded on a change of language.
  const languageKey = answers === "each" ? i18n.language : null;

  useEffect(() => {
    if (!enabled) return;
    const failed = (error: unknown) => console.error(i18n.t("errors.loadFailed"), error);
    const reportFailure = (outcome: LoadOutcome<unknown>) => {
      if (outcome.kind === "failed") failed(outcome.error);
    };
    if (answers === "each") {
      void loadCategories(getCategories).then(reportFailure);
      void loadTags(getTags).then(reportFailure);
      return;
    }
    const both = Promise.all([getCategories(), getTags()]);
    both.catch(failed);
    void loadCategories(async () => (await both)[0]);
    void loadTags(async () => (await both)[1]);
  }, [answers, reloadKey, languageKey, enabled, loadCategories, loadTags, i18n]);

  return { categories: categories.value, tags: tags.value, error: categories.error ?? tags.error };
}
