// A white panel of the dashboard with an icon and a heading over its content.
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

interface StatsPanelProps {
  icon?: LucideIcon;
  heading: string;
  children: ReactNode;
  testId?: string;
}

export default function StatsPanel({ icon: Icon, heading, children, testId }: StatsPanelProps) {
  return (
    <section
      data-testid={testId}
      className="min-w-0 rounded-lg bg-white p-6 shadow-sm ring-1 ring-gray-200"
    >
      <h3 className="mb-4 flex items-center gap-2 text-lg font-semibold text-gray-900">
        {Icon && <Icon size={20} className="shrink-0 text-indigo-600" aria-hidden="true" />}
        {heading}
      </h3>
      {children}
    </section>
  );
}
