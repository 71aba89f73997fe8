// The category and tag lists of a notes component: both asked for together, each answer
// replacing its own list; a failure is only written to the console and keeps the list it had.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { invoke } from "../core/api";
import type { Category, Tag } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";

/** Loads whenever `reloadKey` changes while `enabled`; keeps the lists while disabled. */
export function useCategoriesAndTags(reloadKey: unknown, enabled = true) {
  const { t } = useTranslation();
  const [categories, setCategories] = useState<Category[]>([]);
  const [tags, setTags] = useState<Tag[]>([]);
  const categoryLoads = useLatestGate();
  const tagLoads = useLatestGate();

  useEffect(() => {
    if (!enabled) return;
    const failed = (error: unknown) => console.error(t("errors.loadFailed"), error);
    const categoriesCurrent = categoryLoads.begin();
    const tagsCurrent = tagLoads.begin();
    invoke<Category[]>("get_categories").then((list) => {
      if (categoriesCurrent()) setCategories(list);
    }, failed);
    invoke<Tag[]>("get_tags").then((list) => {
      if (tagsCurrent()) setTags(list);
    }, failed);
  }, [reloadKey, enabled, t, categoryLoads, tagLoads]);

  return { categories, tags };
}
