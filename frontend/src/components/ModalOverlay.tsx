// The frame of every modal dialog: a black overlay at 50 % opacity over the window with the
// dialog's panel centred on it. A click on the overlay does nothing. The panel takes the focus
// while it is open (useDialogFocus).
import { useRef, type ReactNode } from "react";
import { useDialogFocus } from "./useDialogFocus";

interface ModalOverlayProps {
  label: string;
  /** Stacking and spacing of the overlay, e.g. "z-50" or "z-[60] p-4". */
  overlayClassName: string;
  panelClassName: string;
  children: ReactNode;
}

export default function ModalOverlay(props: ModalOverlayProps) {
  const panel = useRef<HTMLDivElement>(null);
  const onKeyDown = useDialogFocus(panel);
  return (
    <div
      className={`fixed inset-0 flex items-center justify-center bg-black/50 ${props.overlayClassName}`}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={props.label}
        tabIndex={-1}
        onKeyDown={onKeyDown}
        className={`shadow-xl outline-none ${props.panelClassName}`}
      >
        {props.children}
      </div>
    </div>
  );
}
