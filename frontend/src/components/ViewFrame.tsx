// The frame of every view: a fixed column over the whole window in the page background.
import type { ReactNode } from "react";
import { paletteOf, type Theme } from "../theme/palette";

interface ViewFrameProps {
  theme?: Theme;
  children: ReactNode;
  testId?: string;
}

export default function ViewFrame({ theme, children, testId }: ViewFrameProps) {
  return (
    <div
      data-testid={testId}
      className="fixed inset-0 m-0 flex flex-col overflow-hidden p-0"
      style={{ backgroundColor: paletteOf(theme).pageBackground }}
    >
      {children}
    </div>
  );
}
