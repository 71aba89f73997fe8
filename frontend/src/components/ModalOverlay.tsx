// The frame of every modal dialog: a black overlay at 50 % opacity over the window with the
// dialog's panel centred on it. A click on the overlay does nothing.
import type { CSSProperties, ReactNode } from "react";

interface ModalOverlayProps {
  label: string;
  /** Stacking and spacing of the overlay, e.g. "z-50" or "z-[60] p-4". */
  overlayClassName: string;
  panelClassName: string;
  panelStyle?: CSSProperties;
  children: ReactNode;
}

export default function ModalOverlay(props: ModalOverlayProps) {
  return (
    <div
      className={`fixed inset-0 flex items-center justify-center bg-black/50 ${props.overlayClassName}`}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={props.label}
        className={`shadow-xl ${props.panelClassName}`}
        style={props.panelStyle}
      >
        {props.children}
      </div>
    </div>
  );
}
