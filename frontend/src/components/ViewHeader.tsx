// The 4rem header bar on top of every view: surface background, a bottom line, a large shadow.
// Its right end keeps room for the floating theme button (ThemeToggleButton, 36 px wide, 12 px
// from the window's edge); the room is small enough that the header's last control stays clear
// of the selection toolbar, which keeps 200 px from that edge.
import type { ReactNode } from "react";

export default function ViewHeader({ children }: { children: ReactNode }) {
  return (
    <header className="flex h-16 shrink-0 items-center gap-6 border-b border-line bg-surface pl-8 pr-[3.75rem] shadow-lg">
      {children}
    </header>
  );
}
