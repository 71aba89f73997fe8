// The drawer over the left edge of the chapter area that holds the table of contents: it
// opens when the pointer enters the strip along the edge and closes when the pointer leaves it.
import type { ReactNode } from "react";

interface TocDrawerProps {
  isOpen: boolean;
  onOpen: () => void;
  onClose: () => void;
  children: ReactNode;
}

export default function TocDrawer({ isOpen, onOpen, onClose, children }: TocDrawerProps) {
  return (
    <>
      <div
        className="absolute inset-y-0 left-0 z-10 flex w-8 items-center"
        data-testid="toc-strip"
        onMouseEnter={onOpen}
      >
        <div
          className={`h-20 w-1 rounded-r-full transition-colors ${isOpen ? "bg-action opacity-100" : "bg-line opacity-50"}`}
        />
      </div>
      <div
        data-testid="toc-drawer"
        data-open={isOpen}
        onMouseLeave={onClose}
        className={
          "absolute inset-y-0 left-0 z-20 overflow-hidden bg-surface transition-[width,box-shadow] duration-300 ease-in-out " +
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
