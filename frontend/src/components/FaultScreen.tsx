// A whole-window screen for something the reader cannot go on with: a heading, the cause as
// the program has it (its line breaks kept), a reassurance and one action.
import { AlertTriangle } from "lucide-react";

interface FaultScreenProps {
  testId: string;
  heading: string;
  cause: string;
  reassurance: string;
  action: string;
  onAction: () => void;
}

export default function FaultScreen({
  testId,
  heading,
  cause,
  reassurance,
  action,
  onAction,
}: FaultScreenProps) {
  return (
    <div
      data-testid={testId}
      role="alert"
      className="fixed inset-0 flex items-center justify-center overflow-y-auto bg-page p-8"
    >
      <div className="w-full max-w-xl rounded-xl border border-line bg-surface p-8 shadow-lg">
        <div className="mb-4 flex items-center gap-3">
          <AlertTriangle size={28} className="shrink-0 text-accent" aria-hidden="true" />
          <h1 className="text-xl font-bold text-primary">{heading}</h1>
        </div>
        <p
          data-testid="fault-cause"
          className="mb-4 max-h-60 overflow-y-auto whitespace-pre-line break-words rounded-lg bg-page p-4 font-mono text-sm text-primary"
        >
          {cause}
        </p>
        {reassurance ? <p className="mb-6 text-muted">{reassurance}</p> : <div className="mb-6" />}
        <button
          type="button"
          autoFocus
          onClick={onAction}
          className="rounded-lg bg-action px-5 py-2.5 font-medium text-on-action shadow-md transition-colors hover:bg-action-hover"
        >
          {action}
        </button>
      </div>
    </div>
  );
}
