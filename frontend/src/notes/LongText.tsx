// A text shown whole with its line breaks and spaces, however long. A long text is drawn in
// pieces that the browser lays out only when they come into view, so a note of a megabyte
// opens at once and scrolls smoothly; selecting and copying still see the whole text.
import { memo, useMemo } from "react";
import BreakableText from "./BreakableText";
import { textChunks } from "./textCut";

const CHUNK_UNITS = 4096;

interface LongTextProps {
  text: string;
  className?: string;
}

function LongText({ text, className }: LongTextProps) {
  const chunks = useMemo(() => textChunks(text, CHUNK_UNITS), [text]);
  return (
    <div className={`whitespace-pre-wrap break-words ${className ?? ""}`}>
      {chunks.length === 1 ? (
        <BreakableText text={text} />
      ) : (
        chunks.map((chunk, index) => (
          <span
            key={index}
            className="block [contain-intrinsic-size:auto_1200px] [content-visibility:auto]"
          >
            <BreakableText text={chunk} />
          </span>
        ))
      )}
    </div>
  );
}

export default memo(LongText);
