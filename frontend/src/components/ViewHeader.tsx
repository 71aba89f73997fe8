// The 4rem header bar on top of every view: surface background, a bottom line, a large shadow.
import type { ReactNode } from "react";
import { paletteOf, type Theme } from "../theme/palette";

interface ViewHeaderProps {
  theme?: Theme;
  children: ReactNode;
}

export default function ViewHeader({ theme, children }: ViewHeaderProps) {
  const palette = paletteOf(theme);
  return (
    <header
      className="flex h-16 shrink-0 items-center gap-6 border-b px-8 shadow-lg"
      style={{ backgroundColor: palette.surface, borderColor: palette.line }}
    >
      {children}
    </header>
  );
}
