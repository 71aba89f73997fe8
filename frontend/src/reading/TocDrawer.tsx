// The drawer at the left edge of the chapter area that holds the table of contents. It takes
// its width from the chapter (the text moves aside, never under it). The pointer opens it on
// entering the strip along the edge and closes it on leaving; the handle in the strip is a
// button that a click, or Enter or Space once Tab reached it, toggles (a pointer on it opens
// nothing by itself, so the click is never undone); Escape inside the drawer closes it and
// hands the focus back to the handle.
import {
  useEffect,
  useRef,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { useTranslation } from "react-i18next";

interface TocDrawerProps {
  isOpen: boolean;
  onOpen: () => void;
  onClose: () => void;
  children: ReactNode;
}

const DRAWER_WIDTH_PX = 256;
/** The least width the text keeps beside an open drawer. */
const TEXT_ROOM_PX = 480;
/** The chapter area's share of the window: the middle three fifths. */
const CHAPTER_AREA_SHARE = 3 / 5;

/** Whether the drawer starts open: only where the chapter's text keeps its room beside it. */
export function contentsOpenAtStart(windowWidth = window.innerWidth): boolean {
  return windowWidth * CHAPTER_AREA_SHARE - DRAWER_WIDTH_PX >= TEXT_ROOM_PX;
}

const within = (element: Element | null, target: EventTarget | null) =>
  element !== null && target instanceof Node && element.contains(target);

export default function TocDrawer({ isOpen, onOpen, onClose, children }: TocDrawerProps) {
  const { t } = useTranslation();
  const handle = useRef<HTMLButtonElement | null>(null);
  const drawer = useRef<HTMLDivElement | null>(null);

  // A drawer closing with the focus inside it (the pointer left it) hands the focus to the
  // handle, so it is not lost to the page.
  useEffect(() => {
    if (!isOpen && within(drawer.current, document.activeElement)) handle.current?.focus();
  }, [isOpen]);

  // The drawer and the handle beside it are one place for the pointer.
  const leaveFor = (event: MouseEvent, other: RefObject<Element | null>) => {
    if (isOpen && !within(other.current, event.relatedTarget)) onClose();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape" || !isOpen) return;
    event.stopPropagation();
    onClose();
    handle.current?.focus();
  };

  const label = t("nav.tableOfContents");
  return (
    <>
      <div
        className="absolute inset-y-0 left-0 z-10 w-8"
        data-testid="toc-strip"
        onMouseEnter={onOpen}
      />
      <button
        ref={handle}
        type="button"
        title={label}
        aria-label={label}
        aria-expanded={isOpen}
        aria-controls="toc-drawer"
        data-testid="toc-handle"
        onClick={isOpen ? onClose : onOpen}
        onKeyDown={onKeyDown}
        onMouseLeave={(event) => leaveFor(event, drawer)}
        style={{ left: isOpen ? DRAWER_WIDTH_PX : 0 }}
        className="group absolute top-1/2 z-30 flex h-20 w-5 -translate-y-1/2 items-center rounded-r-md outline-none transition-[left] duration-300 ease-in-out focus-visible:ring-2 focus-visible:ring-action"
      >
        <span
          aria-hidden="true"
          className={`h-20 w-1 rounded-r-full transition-colors ${isOpen ? "bg-action opacity-100" : "bg-line opacity-50 group-hover:opacity-100"}`}
        />
      </button>
      <div
        ref={drawer}
        id="toc-drawer"
        data-testid="toc-drawer"
        data-open={isOpen}
        onMouseLeave={(event) => leaveFor(event, handle)}
        onKeyDown={onKeyDown}
        className={
          "relative z-20 h-full shrink-0 overflow-hidden bg-surface transition-[width,box-shadow] duration-300 ease-in-out " +
          (isOpen ? "w-64 border-r border-r-line [box-shadow:2px_0_8px_rgba(0,0,0,0.1)]" : "w-0")
        }
      >
        <div
          className={`h-full w-64 overflow-y-auto transition-opacity duration-300 ${isOpen ? "opacity-100" : "opacity-0"}`}
          inert={!isOpen}
        >
          {children}
        </div>
      </div>
    </>
  );
}
