// The body of a chapter of ordinary length: the same element as ChapterHtml's, its nodes put in
// by MarkedChapter. A new chapter builds it anew; new notes or a new mark title change only the
// marks they change, before the frame that shows them.
import { useLayoutEffect, useRef } from "react";
import ChapterHtml from "./ChapterHtml";
import { MarkedChapter } from "./logic/markedChapter";
import type { MarkedNote } from "./logic/noteMarks";

interface MarkedChapterHtmlProps {
  content: string;
  notes: readonly MarkedNote[];
  markTitle: string;
  onNoteClick?: (noteId: number) => void;
}

export default function MarkedChapterHtml({
  content,
  notes,
  markTitle,
  ...props
}: MarkedChapterHtmlProps) {
  const body = useRef<HTMLDivElement | null>(null);
  const chapter = useRef<MarkedChapter | null>(null);
  const marks = useRef({ notes, markTitle });
  useLayoutEffect(() => {
    marks.current = { notes, markTitle };
  });

  useLayoutEffect(() => {
    const target = body.current!;
    chapter.current = new MarkedChapter(
      target,
      content,
      marks.current.notes,
      marks.current.markTitle,
    );
    return () => {
      chapter.current = null;
      target.replaceChildren();
    };
  }, [content]);

  useLayoutEffect(() => {
    chapter.current?.setNotes(notes, markTitle);
  }, [notes, markTitle]);

  return <ChapterHtml ref={body} htmlContent="" {...props} />;
}
