// The 4rem header bar on top of every view: surface background, a bottom line, a large shadow.
// Its right end keeps room for the floating theme button (ThemeToggleButton), 36 px wide.
import type { ReactNode } from "react";

export default function ViewHeader({ children }: { children: ReactNode }) {
  return (
    <header className="flex h-16 shrink-0 items-center gap-6 border-b border-line bg-surface pl-8 pr-[5.25rem] shadow-lg">
      {children}
    </header>
  );
}
