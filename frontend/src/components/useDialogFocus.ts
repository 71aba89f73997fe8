// Focus of a modal dialog: the panel itself takes the focus when it opens (so the dialog is
// announced by its label and no control is preselected), Tab and Shift+Tab stay inside while
// it is open (the topmost dialog, when one opens over another), and the focus goes back to
// where it was when it closes.
import { useEffect, type KeyboardEvent, type RefObject } from "react";

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

/** The open dialogs' panels, the topmost last. */
const openPanels: HTMLElement[] = [];

function focusables(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) => !element.closest("[hidden],[inert]"),
  );
}

// Focus that lands outside the topmost dialog (a click on a control drawn above the overlay, a
// programmatic focus) is brought back into it.
function onFocusIn(event: FocusEvent): void {
  const top = openPanels[openPanels.length - 1];
  if (top && event.target instanceof Node && !top.contains(event.target)) top.focus();
}

export function useDialogFocus(panelRef: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const panel = panelRef.current;
    if (!panel) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    openPanels.push(panel);
    if (openPanels.length === 1) document.addEventListener("focusin", onFocusIn);
    panel.focus();
    return () => {
      openPanels.splice(openPanels.indexOf(panel), 1);
      if (openPanels.length === 0) document.removeEventListener("focusin", onFocusIn);
      const top = openPanels[openPanels.length - 1];
      if (before?.isConnected && (!top || top.contains(before))) before.focus();
      else top?.focus();
    };
  }, [panelRef]);

  /** The panel's key handler: Tab from the last control goes to the first, and back. */
  return (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Tab" || !panelRef.current) return;
    const list = focusables(panelRef.current);
    if (list.length === 0) {
      event.preventDefault();
      return;
    }
    const first = list[0];
    const last = list[list.length - 1];
    const current = document.activeElement;
    const onPanel = current === panelRef.current;
    const inside = current instanceof Node && panelRef.current.contains(current);
    if (event.shiftKey && (current === first || onPanel || !inside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (current === last || !inside)) {
      event.preventDefault();
      first.focus();
    }
  };
}
