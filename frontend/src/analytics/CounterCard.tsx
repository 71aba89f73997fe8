// One of the dashboard's four counters: a caption, a large value and an icon in its colour.
import type { LucideIcon } from "lucide-react";

interface CounterCardProps {
  icon: LucideIcon;
  /** Tailwind text colour of the icon. */
  iconClass: string;
  caption: string;
  value: string | number;
  /** A long text value (a duration) in a somewhat smaller type than a count, on the same line height. */
  compact?: boolean;
  testId?: string;
}

export default function CounterCard({
  icon: Icon,
  iconClass,
  caption,
  value,
  compact = false,
  testId,
}: CounterCardProps) {
  return (
    <section className="flex items-center justify-between gap-4 rounded-lg bg-white p-6 shadow-sm ring-1 ring-gray-200">
      <div className="min-w-0">
        <h3 className="text-sm text-gray-600">{caption}</h3>
        <p
          data-testid={testId}
          className={`mt-1 font-bold text-gray-900 ${compact ? "text-xl" : "text-3xl"} leading-9`}
        >
          {value}
        </p>
      </div>
      <Icon size={32} className={`shrink-0 ${iconClass}`} aria-hidden="true" />
    </section>
  );
}
