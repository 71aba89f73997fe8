// The chapter view: the scrolling chapter area with the chapter (ChapterArticle), the
// next-chapter button, the selection toolbar and the explanation popover. It lets its owner
// read and set the scroll offset. The theme decides the chapter's typography and the page's
// selection colours; every other colour comes from the palette's variables.
import {
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type Ref,
  type RefObject,
} from "react";
import AiExplainPopover from "../ai/AiExplainPopover";
import type { Point } from "../ai/popoverPlacement";
import type { Note, ReaderChapter } from "../core/types";
import type { Theme } from "../theme/palette";
import ChapterArticle from "./ChapterArticle";
import { followChapterLink } from "./chapterLinks";
import NextChapterButton from "./NextChapterButton";
import { applySelectionColours, readerStyles } from "./readerStyles";
import SelectionToolbar from "./SelectionToolbar";
import { useChapterScroll } from "./useChapterScroll";
import { useChapterSelection } from "./useChapterSelection";
import { useNoteJump } from "./useNoteJump";
import type { PlaceToRestore, ReaderHandle } from "./useReader";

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
  /** A saved place to show, instead of the top, at the first paint of its chapter's content. */
  pendingPlaceRef?: RefObject<PlaceToRestore | null>;
}

const NO_NOTES: Note[] = [];

export default function ReaderContent({ ref, ...props }: ReaderContentProps) {
  const { chapter, bookId, chapterIndex, isReadingMode = false } = props;
  const isDark = props.theme === "dark";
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

  // A chapter newly shown starts at its top (or at the saved place it is opened at), set before
  // it is painted, whatever came first: the title-only view, the content, the old offset.
  const { pendingPlaceRef } = props;
  const isMarkdownChapter = chapter.renderMode === "markdown";
  useLayoutEffect(() => {
    const place = pendingPlaceRef?.current;
    if (place && place.bookId === bookId && place.index === chapterIndex) {
      if (!chapter.content) return;
      pendingPlaceRef.current = null;
      scroll.set(place.offset);
      return;
    }
    // A Markdown book is one document: its chapters are reached by scrolling to their heading.
    if (!isMarkdownChapter && area.current) area.current.scrollTop = 0;
  }, [bookId, chapterIndex, chapter.content, isMarkdownChapter, pendingPlaceRef, scroll]);

  // The keys that scroll (PageDown, Space, the arrows) move the chapter as soon as a book opens.
  useEffect(() => {
    area.current?.focus({ preventScroll: true });
  }, [bookId]);

  useEffect(() => {
    applySelectionColours(isDark);
  }, [isDark]);

  useNoteJump(column, props.jumpToNoteId, scroll.forget);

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

  const isMarkdown = chapter.renderMode === "markdown";
  const onNextChapter = props.hasNextChapter && !isMarkdown ? props.onNextChapter : undefined;

  return (
    <div
      ref={area}
      data-testid="chapter-area"
      tabIndex={-1}
      className="custom-scrollbar h-full w-full overflow-y-scroll bg-page outline-none"
    >
      <style>{readerStyles()}</style>
      <div
        ref={column}
        data-testid="chapter-column"
        className="mx-auto max-w-5xl px-8 py-16"
        onClick={(event) => followChapterLink(event, column.current, area.current)}
        onAuxClick={(event) => event.preventDefault()}
        onSubmit={(event) => event.preventDefault()}
      >
        <ChapterArticle
          chapter={chapter}
          notes={props.notes ?? NO_NOTES}
          isDark={isDark}
          onNoteClick={props.onNoteClick}
        />
        {onNextChapter ? <NextChapterButton onClick={onNextChapter} /> : null}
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
          onClose={() => setPopover(null)}
        />
      ) : null}
    </div>
  );
}
