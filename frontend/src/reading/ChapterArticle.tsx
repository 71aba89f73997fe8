// The chapter as the reader sees it: its title over a short bar, then its sanitised,
// note-marked markup, or a Markdown book whole. The marks change only when the chapter, its
// notes or the language of their tooltip change, and then only where they differ.
import { useCallback, useLayoutEffect, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { Note, ReaderChapter } from "../core/types";
import { isLongChapter } from "./logic/slicedChapter";
import ChapterBodyHtml from "./ChapterBodyHtml";
import MarkdownBlock from "./MarkdownBlock";

interface ChapterArticleProps {
  chapter: ReaderChapter;
  notes: Note[];
  isDark: boolean;
  onNoteClick?: (noteId: number) => void;
}

export default function ChapterArticle({ chapter, notes, isDark, ...props }: ChapterArticleProps) {
  const { t } = useTranslation();
  const isMarkdown = chapter.renderMode === "markdown";
  // The marks' tooltip follows the language, so a change of language rebuilds them too.
  const markTitle = t("reader.viewNote");
  // A long chapter is built in slices (ChapterBodyHtml).
  const isLong = useMemo(
    () => !isMarkdown && isLongChapter(chapter.content),
    [isMarkdown, chapter.content],
  );

  // A new click handler never redraws the chapter's markup.
  const onNoteClickRef = useRef(props.onNoteClick);
  useLayoutEffect(() => {
    onNoteClickRef.current = props.onNoteClick;
  });
  const onNoteClick = useCallback((id: number) => onNoteClickRef.current?.(id), []);

  return (
    <article
      className={`prose prose-xl max-w-none select-text text-[1.25rem] leading-[1.6] ${isDark ? "prose-invert" : "prose-slate"}`}
    >
      <h1 className="mb-0 text-4xl font-bold text-primary" data-testid="chapter-title">
        {chapter.title}
      </h1>
      <div className="mb-8 mt-4 h-1 w-20 rounded bg-action" aria-hidden="true" />
      {isMarkdown ? (
        <MarkdownBlock content={chapter.content} />
      ) : (
        <div className="mx-auto max-w-[75ch]">
          <ChapterBodyHtml
            content={chapter.content}
            long={isLong}
            notes={notes}
            markTitle={markTitle}
            onNoteClick={onNoteClick}
          />
        </div>
      )}
    </article>
  );
}
