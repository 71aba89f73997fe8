// The chapter view: the scrolling chapter area with the chapter's title and its sanitised,
// note-marked markup (or a Markdown book whole), the next-chapter button, the selection
// toolbar and the explanation popover. It lets its owner read and set the scroll offset.
import { ChevronRight } from "lucide-react";
import {
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent,
  type Ref,
} from "react";
import { useTranslation } from "react-i18next";
import AiExplainPopover from "../ai/AiExplainPopover";
import type { Point } from "../ai/popoverPlacement";
import type { Note, ReaderChapter } from "../core/types";
import type { Theme } from "../theme/palette";
import ChapterHtml from "./ChapterHtml";
import MarkdownBlock from "./MarkdownBlock";
import { decorateChapterHtml } from "./logic/noteMarks";
import { isLongChapter } from "./logic/slicedChapter";
import { applySelectionColours, readerStyles } from "./readerStyles";
import SelectionToolbar from "./SelectionToolbar";
import SlicedChapterHtml from "./SlicedChapterHtml";
import { afterChapterBuilt, useChapterScroll } from "./useChapterScroll";
import { useChapterSelection } from "./useChapterSelection";

import type { ReaderHandle } from "./useReader";

export type AnnotationType = "highlight" | "underline";

export interface ReaderContentProps {
  ref?: Ref<ReaderHandle>;
  chapter: ReaderChapter;
  theme?: Theme;
  onTextSelection?: (text: string) => void;
  bookId?: number;
  chapterIndex?: number;
  notes?: Note[];
  onAnnotate?: (text: string, type: AnnotationType) => void;
  onNoteClick?: (noteId: number) => void;
  jumpToNoteId?: number | null;
  onNextChapter?: () => void;
  hasNextChapter?: boolean;
  isReadingMode?: boolean;
}

const NO_NOTES: Note[] = [];
const JUMP_DELAY_MS = 100;
const PULSE_MS = 1000;

/** Finds the element a same-document link names, inside the chapter only. */
function fragmentTarget(column: HTMLElement, href: string): Element | null {
  let name = href.slice(1);
  try {
    name = decodeURIComponent(name);
  } catch {
    // Kept as written.
  }
  if (name === "") return null;
  for (const element of column.querySelectorAll("[id], a[name]")) {
    if (element.id === name || element.getAttribute("name") === name) return element;
  }
  return null;
}

export default function ReaderContent({ ref, ...props }: ReaderContentProps) {
  const { chapter, theme, bookId, chapterIndex, jumpToNoteId, isReadingMode = false } = props;
  const notes = props.notes ?? NO_NOTES;
  const isDark = theme === "dark";
  const { t } = useTranslation();
  const area = useRef<HTMLDivElement | null>(null);
  const column = useRef<HTMLDivElement | null>(null);
  const selection = useChapterSelection(column, isDark);
  const [popover, setPopover] = useState<{ text: string; anchor: Point } | null>(null);
  const scroll = useChapterScroll(area, chapter.content);

  useImperativeHandle(
    ref,
    () => ({ getScrollPosition: scroll.get, setScrollPosition: scroll.set }),
    [scroll],
  );

  useEffect(() => {
    applySelectionColours(isDark);
  }, [isDark]);

  const isMarkdown = chapter.renderMode === "markdown";
  // The marks' tooltip follows the language, so a change of language rebuilds them too.
  const markTitle = t("reader.viewNote");
  // A long chapter is built in slices instead (SlicedChapterHtml).
  const isLong = useMemo(
    () => !isMarkdown && isLongChapter(chapter.content),
    [isMarkdown, chapter.content],
  );
  const decorated = useMemo(
    () =>
      isLong ? "" : decorateChapterHtml(chapter.content, chapter.renderMode, notes, markTitle),
    [isLong, chapter.content, chapter.renderMode, notes, markTitle],
  );

  const onNoteClickRef = useRef(props.onNoteClick);
  useLayoutEffect(() => {
    onNoteClickRef.current = props.onNoteClick;
  });
  const onNoteClick = useCallback((id: number) => onNoteClickRef.current?.(id), []);

  useEffect(() => {
    if (jumpToNoteId == null || !column.current) return;
    let pulse: ReturnType<typeof setTimeout> | undefined;
    let stopWaiting = () => undefined as void;
    const jump = () => {
      const mark = column.current?.querySelector(`[data-note-id="${jumpToNoteId}"]`);
      if (!mark) return false;
      scroll.forget();
      mark.scrollIntoView({ behavior: "smooth", block: "center" });
      mark.classList.add("annotation-success");
      pulse = setTimeout(() => mark.classList.remove("annotation-success"), PULSE_MS);
      return true;
    };
    // In a long chapter still being built, the mark may be yet to come.
    const timer = setTimeout(() => {
      if (!jump() && column.current) stopWaiting = afterChapterBuilt(column.current, jump);
    }, JUMP_DELAY_MS);
    return () => {
      clearTimeout(timer);
      stopWaiting();
      if (pulse) clearTimeout(pulse);
    };
  }, [jumpToNoteId, scroll]);

  // Book content never takes the application away: links go nowhere, except links to a place
  // in the chapter, which scroll there.
  const onColumnClick = (event: MouseEvent<HTMLDivElement>) => {
    const link = (event.target as Element).closest?.("a, area");
    if (!link || !column.current?.contains(link)) return;
    event.preventDefault();
    const href = link.getAttribute("href") ?? link.getAttribute("xlink:href") ?? "";
    if (!href.startsWith("#") || !area.current) return;
    const target = fragmentTarget(column.current, href);
    if (!target) return;
    const offset = target.getBoundingClientRect().top - area.current.getBoundingClientRect().top;
    area.current.scrollTop += offset;
  };

  const { selectedText, anchor, clear } = selection;
  const annotate = (type: AnnotationType) => {
    if (!selectedText || !props.onAnnotate) return;
    props.onAnnotate(selectedText, type);
    clear();
  };
  const explain = () => {
    if (!selectedText || !anchor || bookId === undefined || chapterIndex === undefined) return;
    setPopover({ text: selectedText, anchor });
    clear();
  };
  const createNote = () => {
    if (!props.onTextSelection) return;
    props.onTextSelection(selectedText);
    clear();
  };

  const showNext = Boolean(props.hasNextChapter && props.onNextChapter && !isMarkdown);
  const colours = isDark
    ? { area: "#2D2520", title: "#E8DDD0", bar: "#8B7355", rule: "rgba(184, 168, 149, 0.2)" }
    : { area: "#F5F1E8", title: "#3E3530", bar: "#A67C52", rule: "rgba(107, 93, 82, 0.2)" };

  return (
    <div
      ref={area}
      data-testid="chapter-area"
      className="custom-scrollbar h-full w-full overflow-y-scroll"
      style={{ backgroundColor: colours.area }}
    >
      <style>{readerStyles(isDark)}</style>
      <div
        ref={column}
        data-testid="chapter-column"
        className="mx-auto max-w-5xl px-8 py-16"
        onClick={onColumnClick}
        onAuxClick={(event) => event.preventDefault()}
        onSubmit={(event) => event.preventDefault()}
      >
        <article
          className={`prose prose-xl max-w-none select-text ${isDark ? "prose-invert" : "prose-slate"}`}
          style={{ fontSize: "1.25rem", lineHeight: 1.6 }}
        >
          <h1
            className="mb-0 text-4xl font-bold"
            data-testid="chapter-title"
            style={{ color: colours.title }}
          >
            {chapter.title}
          </h1>
          <div
            className="mb-8 mt-4 h-1 w-20 rounded"
            style={{ backgroundColor: colours.bar }}
            aria-hidden="true"
          />
          {isMarkdown ? (
            <MarkdownBlock content={chapter.content} />
          ) : (
            <div className="mx-auto max-w-[75ch]">
              {isLong ? (
                <SlicedChapterHtml
                  content={chapter.content}
                  notes={notes}
                  markTitle={markTitle}
                  isDark={isDark}
                  onNoteClick={onNoteClick}
                />
              ) : (
                <ChapterHtml htmlContent={decorated} isDark={isDark} onNoteClick={onNoteClick} />
              )}
            </div>
          )}
        </article>
        {showNext ? (
          <div className="mb-12 mt-16 border-t pt-8" style={{ borderColor: colours.rule }}>
            <div className="flex justify-center">
              <button
                type="button"
                onClick={props.onNextChapter}
                className="group flex items-center gap-2 rounded-lg px-6 py-3 font-medium shadow-md transition-transform hover:scale-105 active:scale-95"
                style={{
                  backgroundColor: colours.bar,
                  color: isDark ? "#F5F1E8" : "#FFFFFF",
                }}
              >
                {t("reader.nextChapter")}
                <ChevronRight
                  size={20}
                  className="transition-transform group-hover:translate-x-1"
                  aria-hidden="true"
                />
              </button>
            </div>
          </div>
        ) : null}
      </div>
      {selectedText && anchor ? (
        <SelectionToolbar
          anchor={anchor}
          readingMode={isReadingMode}
          onHighlight={() => annotate("highlight")}
          onUnderline={() => annotate("underline")}
          onExplain={explain}
          onCreateNote={createNote}
          onCancel={clear}
        />
      ) : null}
      {popover && bookId !== undefined && chapterIndex !== undefined ? (
        <AiExplainPopover
          selectedText={popover.text}
          position={popover.anchor}
          bookId={bookId}
          chapterIndex={chapterIndex}
          theme={theme}
          onClose={() => setPopover(null)}
        />
      ) : null}
    </div>
  );
}
