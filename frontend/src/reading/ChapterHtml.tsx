// The chapter's decorated markup, in the theme's text colour. Rendered again only when the
// markup changes, so showing the toolbar or the popover never rebuilds the chapter (and never
// drops the reader's selection in it). A click on a mark reports the innermost mark's note.
import { memo, type MouseEvent, type Ref } from "react";
import "./chapterContainment.css";

export interface ChapterHtmlProps {
  htmlContent: string;
  onNoteClick?: (noteId: number) => void;
  /** The body element, for a long chapter built into it in slices (`htmlContent` empty). */
  ref?: Ref<HTMLDivElement>;
}

function ChapterHtml({ htmlContent, onNoteClick, ref }: ChapterHtmlProps) {
  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    const target = event.target as Element;
    const id = target.getAttribute?.("data-note-id");
    if (id != null && onNoteClick) onNoteClick(parseInt(id, 10));
  };
  return (
    <div
      ref={ref}
      className="reader-content leading-relaxed text-primary"
      data-testid="chapter-html"
      onClick={onClick}
      dangerouslySetInnerHTML={{ __html: htmlContent }}
    />
  );
}

export default memo(ChapterHtml, (previous, next) => previous.htmlContent === next.htmlContent);
