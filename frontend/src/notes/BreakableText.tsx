// A text with a line-break opportunity inside every long run without white space, so that a
// title or passage of thousands of unbroken characters wraps without stalling the layout.
// Copying it gives the text unchanged.
import { Fragment, memo } from "react";
import { breakablePieces } from "./textCut";

function BreakableText({ text }: { text: string }) {
  const pieces = breakablePieces(text);
  if (pieces.length === 1) return text;
  return pieces.map((piece, index) => (
    <Fragment key={index}>
      {index > 0 ? <wbr /> : null}
      {piece}
    </Fragment>
  ));
}

export default memo(BreakableText);
