// The floating explanation of a selected passage: asks the configured language-model service
// through the core (explain_text) and shows the passage, then a waiting line, the error or the
// answer. It asks again when the passage, the book, the chapter or the language changes.
import { Loader2, Sparkles, X } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLatestLoad } from "../core/useLatestLoad";
import type { Theme } from "../theme/palette";
import { explainText } from "./api";
import { POPOVER_HEIGHT, POPOVER_WIDTH, popoverPlacement, type Point } from "./popoverPlacement";

export interface AiExplainPopoverProps {
  selectedText: string;
  position: Point;
  bookId: number;
  chapterIndex: number;
  theme?: Theme;
  onClose(): void;
}

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

const COLOURS = {
  dark: {
    box: "#2D2520",
    line: "#4A3D35",
    header: "#3A302A",
    icon: "#D4A574",
    heading: "#E8DDD0",
    close: "#B8A895",
    quote: "#3A302A",
    quoteBar: "#D4A574",
    quoteText: "#E8DDD0",
    errorBox: "#3A302A",
    errorText: "#FCA5A5",
    answer: "#E8DDD0",
  },
  light: {
    box: "#FFFFFF",
    line: "#D4C8B8",
    header: "#F5F1E8",
    icon: "#A67C52",
    heading: "#3E3530",
    close: "#6B5D52",
    quote: "#FEF3C7",
    quoteBar: "#F59E0B",
    quoteText: "#92400E",
    errorBox: "#FEE2E2",
    errorText: "#DC2626",
    answer: "#3E3530",
  },
};

export default function AiExplainPopover(props: AiExplainPopoverProps) {
  const { selectedText, bookId, chapterIndex } = props;
  const { t, i18n } = useTranslation();
  const colours = COLOURS[props.theme === "dark" ? "dark" : "light"];
  const [closeHovered, setCloseHovered] = useState(false);
  // A newer request supersedes an older one: only the newest answer is shown.
  const explanation = useLatestLoad("", { loading: true });
  const { load } = explanation;
  const loading = explanation.loading;
  const answer = explanation.value;
  const error = explanation.error === null ? "" : failureText(explanation.error);
  const language = i18n.language;

  useEffect(() => {
    void load(() => explainText(selectedText, bookId, chapterIndex)).then((outcome) => {
      if (outcome.kind === "failed") console.error(i18n.t("ai.explainFailed"), outcome.error);
    });
  }, [selectedText, bookId, chapterIndex, language, load, i18n]);

  const { left, top } = popoverPlacement(props.position, {
    width: window.innerWidth,
    height: window.innerHeight,
  });
  return (
    <div
      role="dialog"
      aria-label="AI 释义"
      data-testid="ai-explain-popover"
      onClick={(event) => event.stopPropagation()}
      className="fixed z-[1000] overflow-hidden rounded-lg border shadow-2xl"
      style={{
        left,
        top,
        maxWidth: POPOVER_WIDTH,
        maxHeight: POPOVER_HEIGHT,
        backgroundColor: colours.box,
        borderColor: colours.line,
      }}
    >
      <div
        className="flex items-center justify-between border-b px-4 py-3"
        style={{ backgroundColor: colours.header, borderColor: colours.line }}
      >
        <div className="flex items-center gap-2">
          <Sparkles size={16} style={{ color: colours.icon }} aria-hidden="true" />
          <span className="text-sm font-medium" style={{ color: colours.heading }}>
            AI 释义
          </span>
        </div>
        <button
          type="button"
          aria-label="Close"
          onClick={props.onClose}
          onMouseEnter={() => setCloseHovered(true)}
          onMouseLeave={() => setCloseHovered(false)}
          className="rounded p-1"
          style={{ backgroundColor: closeHovered ? colours.line : "transparent" }}
        >
          <X size={16} style={{ color: colours.close }} aria-hidden="true" />
        </button>
      </div>
      <div className="max-h-[250px] overflow-y-auto p-4" style={{ backgroundColor: colours.box }}>
        <div
          className="mb-3 rounded border-l-2 p-2 text-sm italic"
          style={{
            backgroundColor: colours.quote,
            borderColor: colours.quoteBar,
            color: colours.quoteText,
          }}
        >
          "{selectedText}"
        </div>
        {loading ? (
          <div className="flex items-center justify-center py-6" data-testid="ai-explain-waiting">
            <Loader2 size={20} className="animate-spin" style={{ color: colours.icon }} />
            <span className="ml-2 text-sm" style={{ color: colours.close }}>
              AI 正在思考...
            </span>
          </div>
        ) : error ? (
          <div
            className="rounded p-3 text-sm"
            role="alert"
            style={{ backgroundColor: colours.errorBox, color: colours.errorText }}
          >
            <div className="mb-1 font-medium">{t("ai.explainFailedTitle")}</div>
            <div>{error}</div>
          </div>
        ) : answer ? (
          <div
            className="whitespace-pre-wrap text-sm leading-relaxed"
            data-testid="ai-explain-answer"
            style={{ color: colours.answer }}
          >
            {answer}
          </div>
        ) : null}
      </div>
    </div>
  );
}
