// The body of a long chapter: the same element as ChapterHtml's, filled in slices by
// SlicedChapter (the start at once, the rest and the marks while the page keeps answering).
// A new chapter builds it anew; new notes or a new mark title mark it again.
import { useEffect, useLayoutEffect, useRef } from "react";
import ChapterHtml from "./ChapterHtml";
import type { MarkedNote } from "./logic/noteMarks";
import { SlicedChapter } from "./logic/slicedChapter";

interface SlicedChapterHtmlProps {
  content: string;
  notes: readonly MarkedNote[];
  markTitle: string;
  onNoteClick?: (noteId: number) => void;
}

export default function SlicedChapterHtml({
  content,
  notes,
  markTitle,
  ...props
}: SlicedChapterHtmlProps) {
  const body = useRef<HTMLDivElement | null>(null);
  const chapter = useRef<SlicedChapter | null>(null);
  const marks = useRef({ notes, markTitle });
  useLayoutEffect(() => {
    marks.current = { notes, markTitle };
  });

  // Before the first paint, so the start of the chapter shows in the first frame.
  useLayoutEffect(() => {
    const target = body.current!;
    const built = new SlicedChapter(target, content, marks.current.notes, marks.current.markTitle);
    chapter.current = built;
    return () => {
      built.cancel();
      chapter.current = null;
      target.replaceChildren();
    };
  }, [content]);

  useEffect(() => {
    chapter.current?.setNotes(notes, markTitle);
  }, [notes, markTitle]);

  return <ChapterHtml ref={body} htmlContent="" {...props} />;
}
