// The 4rem header bar on top of every view: surface background, a bottom line, a large shadow.
import type { ReactNode } from "react";

export default function ViewHeader({ children }: { children: ReactNode }) {
  return (
    <header className="flex h-16 shrink-0 items-center gap-6 border-b border-line bg-surface px-8 shadow-lg">
      {children}
    </header>
  );
}
