// The floating explanation of a selected passage: asks the configured language-model service
// through the core (explain_text) and shows the passage, then a waiting line, the error or the
// answer. It asks again when the passage, the book, the chapter or the language changes.
import { Loader2, Sparkles, X } from "lucide-react";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { useLatestLoad } from "../core/useLatestLoad";
import { explainText } from "./api";
import { POPOVER_HEIGHT, POPOVER_WIDTH, popoverPlacement, type Point } from "./popoverPlacement";

export interface AiExplainPopoverProps {
  selectedText: string;
  position: Point;
  bookId: number;
  chapterIndex: number;
  onClose: () => void;
}

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** What the popover shows under the passage: waiting, the failure, or the answer. */
function ExplanationState(props: { loading: boolean; error: string; answer: string }) {
  const { t } = useTranslation();
  if (props.loading) {
    return (
      <div className="flex items-center justify-center py-6" data-testid="ai-explain-waiting">
        <Loader2 size={20} className="animate-spin text-accent" />
        <span className="ml-2 text-sm text-muted">AI 正在思考...</span>
      </div>
    );
  }
  if (props.error) {
    return (
      <div className="rounded bg-failure p-3 text-sm text-on-failure" role="alert">
        <div className="mb-1 font-medium">{t("ai.explainFailedTitle")}</div>
        <div>{props.error}</div>
      </div>
    );
  }
  if (!props.answer) return null;
  return (
    <div
      className="whitespace-pre-wrap text-sm leading-relaxed text-primary"
      data-testid="ai-explain-answer"
    >
      {props.answer}
    </div>
  );
}

export default function AiExplainPopover(props: AiExplainPopoverProps) {
  const { selectedText, bookId, chapterIndex } = props;
  const { i18n } = useTranslation();
  // A newer request supersedes an older one: only the newest answer is shown.
  const explanation = useLatestLoad("", { loading: true });
  const { load } = explanation;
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
      className="fixed z-[1000] overflow-hidden rounded-lg border border-line bg-dialog shadow-2xl"
      style={{ left, top, maxWidth: POPOVER_WIDTH, maxHeight: POPOVER_HEIGHT }}
    >
      <div className="flex items-center justify-between border-b border-line bg-dialog-raised px-4 py-3">
        <div className="flex items-center gap-2">
          <Sparkles size={16} className="text-accent" aria-hidden="true" />
          <span className="text-sm font-medium text-primary">AI 释义</span>
        </div>
        <button
          type="button"
          aria-label="Close"
          onClick={props.onClose}
          className="rounded bg-transparent p-1 hover:bg-line"
        >
          <X size={16} className="text-muted" aria-hidden="true" />
        </button>
      </div>
      <div className="max-h-[250px] overflow-y-auto bg-dialog p-4">
        <div className="mb-3 rounded border-l-2 border-quote-bar bg-quote p-2 text-sm italic text-on-quote">
          "{selectedText}"
        </div>
        <ExplanationState
          loading={explanation.loading}
          error={explanation.error === null ? "" : failureText(explanation.error)}
          answer={explanation.value}
        />
      </div>
    </div>
  );
}
