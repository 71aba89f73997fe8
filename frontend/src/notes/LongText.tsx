// A text shown whole with its line breaks and spaces, however long. A long text is drawn in
// pieces that the browser lays out only when they come into view, so a note of a megabyte
// opens at once and scrolls smoothly; selecting and copying still see the whole text.
import { memo, useMemo, type CSSProperties } from "react";
import BreakableText from "./BreakableText";
import { textChunks } from "./textCut";

const CHUNK_UNITS = 4096;

interface LongTextProps {
  text: string;
  className?: string;
  style?: CSSProperties;
}

function LongText({ text, className, style }: LongTextProps) {
  const chunks = useMemo(() => textChunks(text, CHUNK_UNITS), [text]);
  return (
    <div className={`whitespace-pre-wrap break-words ${className ?? ""}`} style={style}>
      {chunks.length === 1 ? (
        <BreakableText text={text} />
      ) : (
        chunks.map((chunk, index) => (
          <span
            key={index}
            className="block"
            style={{ contentVisibility: "auto", containIntrinsicSize: "auto 1200px" }}
          >
            <BreakableText text={chunk} />
          </span>
        ))
      )}
    </div>
  );
}

export default memo(LongText);
