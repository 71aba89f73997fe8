// The chapter's body: the same element as ChapterHtml's, filled by MarkedChapter (a chapter of
// ordinary length, at once) or by SlicedChapter (a long one, in slices: the start at once, the
// rest and the marks while the page keeps answering). A new chapter builds it anew; new notes
// or a new mark title change the marks where they differ, before the frame that shows them.
import { useLayoutEffect, useRef } from "react";
import ChapterHtml from "./ChapterHtml";
import { MarkedChapter } from "./logic/markedChapter";
import type { MarkedNote } from "./logic/noteMarks";
import { SlicedChapter } from "./logic/slicedChapter";

interface ChapterBodyHtmlProps {
  content: string;
  /** Built in slices. */
  long: boolean;
  notes: readonly MarkedNote[];
  markTitle: string;
  onNoteClick?: (noteId: number) => void;
}

interface ChapterBody {
  setNotes(notes: readonly MarkedNote[], markTitle: string): void;
  cancel?(): void;
}

export default function ChapterBodyHtml({
  content,
  long,
  notes,
  markTitle,
  ...props
}: ChapterBodyHtmlProps) {
  const body = useRef<HTMLDivElement | null>(null);
  const chapter = useRef<ChapterBody | null>(null);
  const marks = useRef({ notes, markTitle });
  useLayoutEffect(() => {
    marks.current = { notes, markTitle };
  });

  // Before the first paint, so the chapter (or a long one's start) shows in the first frame.
  useLayoutEffect(() => {
    const target = body.current!;
    const { notes, markTitle } = marks.current;
    const built: ChapterBody = long
      ? new SlicedChapter(target, content, notes, markTitle)
      : new MarkedChapter(target, content, notes, markTitle);
    chapter.current = built;
    return () => {
      built.cancel?.();
      chapter.current = null;
      target.replaceChildren();
    };
  }, [content, long]);

  useLayoutEffect(() => {
    chapter.current?.setNotes(notes, markTitle);
  }, [notes, markTitle]);

  return <ChapterHtml ref={body} htmlContent="" {...props} />;
}
