// The frame of every view: a fixed column over the whole window in the page background.
import type { ReactNode } from "react";

interface ViewFrameProps {
  children: ReactNode;
  testId?: string;
}

export default function ViewFrame({ children, testId }: ViewFrameProps) {
  return (
    <div
      data-testid={testId}
      className="fixed inset-0 m-0 flex flex-col overflow-hidden bg-page p-0"
    >
      {children}
    </div>
  );
}
