// The names the core stores for a book whose file names no author or title: stored in
// Chinese whatever the language, so they are shown in the interface's own words.
import type { TFunction } from "i18next";

const STORED_UNKNOWN_AUTHOR = "未知作者";
const STORED_UNKNOWN_TITLE = "未知书籍";

export function shownAuthor(author: string, t: TFunction): string {
  return author === STORED_UNKNOWN_AUTHOR ? t("library.unknownAuthor") : author;
}

export function shownTitle(title: string, t: TFunction): string {
  return title === STORED_UNKNOWN_TITLE ? t("library.unknownTitle") : title;
}
