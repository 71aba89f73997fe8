// The category and tag lists of the note panels, loaded once when the frame mounts; both are
// set together when both have answered, and stay empty when either fails.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { invoke } from "../core/api";
import type { Category, Tag } from "../core/types";

export interface NoteLists {
  categories: Category[];
  tags: Tag[];
}

export function useNoteLists(): NoteLists {
  const { i18n } = useTranslation();
  const [lists, setLists] = useState<NoteLists>({ categories: [], tags: [] });
  useEffect(() => {
    let active = true;
    Promise.all([invoke<Category[]>("get_categories"), invoke<Tag[]>("get_tags")])
      .then(([categories, tags]) => {
        if (active) setLists({ categories, tags });
      })
      .catch((error) => console.error(i18n.t("errors.loadFailed"), error));
    return () => {
      active = false;
    };
  }, [i18n]);
  return lists;
}
