// The notice stack in the top right corner, 1rem below the 4rem header so that it never covers
// the header's controls: oldest notice on top, each with a close button. Only the notices take
// the pointer, not the gaps between them. A message keeps its line breaks. Colours depend on
// the notice's type only, the same in both themes. The stack stays on the page while empty: a
// child added to or removed from the page's top level makes the browser restyle, lay out and
// repaint the whole window (100-250 ms a frame under software drawing), while a notice added
// to or removed from a stack that is already there redraws only the stack's corner.
import { AlertTriangle, CheckCircle, Info, X, XCircle, type LucideIcon } from "lucide-react";
import type { Toast, ToastType } from "./useToast";

interface ToastStyle {
  icon: LucideIcon;
  /** Fill, border and text. */
  colours: string;
}

const STYLES: Record<ToastType, ToastStyle> = {
  success: { icon: CheckCircle, colours: "border-green-200 bg-green-50 text-green-800" },
  error: { icon: XCircle, colours: "border-red-200 bg-red-50 text-red-800" },
  info: { icon: Info, colours: "border-blue-200 bg-blue-50 text-blue-800" },
  warning: { icon: AlertTriangle, colours: "border-yellow-200 bg-yellow-50 text-yellow-800" },
};

interface ToastContainerProps {
  toasts: Toast[];
  onRemove: (id: string) => void;
}

export default function ToastContainer({ toasts, onRemove }: ToastContainerProps) {
  return (
    <div
      className="pointer-events-none fixed right-4 top-20 z-50 flex flex-col gap-2"
      data-testid="toast-stack"
    >
      {toasts.map((toast) => {
        const style = STYLES[toast.type];
        const Icon = style.icon;
        return (
          <div
            key={toast.id}
            role={toast.type === "error" ? "alert" : "status"}
            data-toast-type={toast.type}
            className={`pointer-events-auto flex min-w-[300px] max-w-md items-start gap-3 rounded-lg border p-4 shadow-md ${style.colours}`}
          >
            <Icon size={20} className="shrink-0" aria-hidden="true" />
            <span className="flex-1 whitespace-pre-line break-words text-sm font-medium">
              {toast.message}
            </span>
            <button
              type="button"
              aria-label="Close"
              onClick={() => onRemove(toast.id)}
              className="shrink-0 text-gray-400 hover:text-gray-600"
            >
              <X size={16} aria-hidden="true" />
            </button>
          </div>
        );
      })}
    </div>
  );
}
