// The book's table of contents: one entry per chapter, indented by its heading level; a
// click selects the entry's chapter (a part without text of its own shows its first child).
// The current entry is scrolled into view within the drawer. Entries out of the drawer's view
// are neither laid out nor painted (a book of hundreds of chapters opens as fast as a short
// one); each keeps the height it last had.
import { ChevronDown } from "lucide-react";
import { memo, useEffect, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { ReaderChapter } from "../core/types";
import { isTocParent, tocLevels } from "./logic/chapterLevels";

export interface TableOfContentsProps {
  chapters: ReaderChapter[];
  activeChapterIndex: number;
  onChapterClick: (index: number) => void;
}

function titleClass(level: number): string {
  if (level <= 1) return "text-sm font-semibold";
  if (level === 2) return "text-sm";
  if (level <= 4) return "text-xs";
  return level === 5 ? "text-xs opacity-90" : "text-xs opacity-80";
}

function TableOfContents({ chapters, activeChapterIndex, onChapterClick }: TableOfContentsProps) {
  const { t } = useTranslation();
  const levels = useMemo(() => tocLevels(chapters), [chapters]);
  const nav = useRef<HTMLElement | null>(null);
  useEffect(() => {
    const list = nav.current;
    const scroller = list?.parentElement;
    const entry = list?.querySelector<HTMLElement>('[aria-current="true"]');
    if (!scroller || !entry) return;
    // Within the drawer only: scrollIntoView would move the chapter and the page as well.
    const top = entry.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    const bottom = top + entry.offsetHeight;
    if (top < 0 || bottom > scroller.clientHeight) {
      scroller.scrollTop += top - (scroller.clientHeight - entry.offsetHeight) / 2;
    }
  }, [activeChapterIndex, chapters.length]);
  return (
    <nav
      ref={nav}
      className="p-6"
      aria-label={t("nav.tableOfContents")}
      data-testid="table-of-contents"
    >
      <h2 className="mb-4 text-sm font-semibold uppercase tracking-wider text-muted">
        {t("nav.tableOfContents")}
      </h2>
      <ul className="space-y-0.5">
        {chapters.map((chapter, index) => {
          const active = index === activeChapterIndex;
          const parent = isTocParent(levels, index);
          return (
            <li
              key={`${chapter.id}-${index}`}
              className="[contain-intrinsic-size:auto_2.5rem] [content-visibility:auto]"
            >
              <button
                type="button"
                aria-current={active ? "true" : undefined}
                onClick={() => onChapterClick(index)}
                className={
                  "flex w-full items-center rounded-lg py-2.5 pr-3 text-left text-sm font-medium transition-colors " +
                  (active ? "bg-action text-on-action" : "text-primary hover:bg-line")
                }
                style={{ paddingLeft: `${0.75 + (levels[index] - 1) * 1.2}rem` }}
              >
                {parent ? (
                  <ChevronDown size={14} className="mr-1.5 shrink-0" aria-hidden="true" />
                ) : (
                  <span className="w-5 shrink-0" aria-hidden="true" />
                )}
                <span className={`${titleClass(levels[index])} min-w-0 break-words`}>
                  {chapter.title}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}

export default memo(TableOfContents);
