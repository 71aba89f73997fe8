// The drawer over the left edge of the chapter area that holds the table of contents: it
// opens when the pointer enters the strip along the edge and closes when the pointer leaves it.
import type { ReactNode } from "react";
import { paletteOf, type Theme } from "../theme/palette";

interface TocDrawerProps {
  isOpen: boolean;
  onOpen: () => void;
  onClose: () => void;
  theme?: Theme;
  children: ReactNode;
}

export default function TocDrawer({ isOpen, onOpen, onClose, theme, children }: TocDrawerProps) {
  const palette = paletteOf(theme);
  return (
    <>
      <div
        className="absolute inset-y-0 left-0 z-10 flex w-8 items-center"
        data-testid="toc-strip"
        onMouseEnter={onOpen}
      >
        <div
          className="h-20 w-1 rounded-r-full transition-colors"
          style={{
            backgroundColor: isOpen ? palette.action : palette.line,
            opacity: isOpen ? 1 : 0.5,
          }}
        />
      </div>
      <div
        data-testid="toc-drawer"
        data-open={isOpen}
        onMouseLeave={onClose}
        className="absolute inset-y-0 left-0 z-20 overflow-hidden transition-[width,box-shadow] duration-300 ease-in-out"
        style={{
          width: isOpen ? "16rem" : 0,
          backgroundColor: palette.surface,
          borderRight: isOpen ? `1px solid ${palette.line}` : "none",
          boxShadow: isOpen ? "2px 0 8px rgba(0,0,0,0.1)" : "none",
        }}
      >
        <div
          className="h-full w-64 overflow-y-auto transition-opacity duration-300"
          style={{ opacity: isOpen ? 1 : 0 }}
          inert={!isOpen}
        >
          {children}
        </div>
      </div>
    </>
  );
}
