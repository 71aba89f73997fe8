// One row of a count list: a name on the left, a bar of its share and the count on the right.
import type { ReactNode } from "react";

interface CountBarRowProps {
  /** Shown before the name; the row's own marker, if any. */
  marker?: ReactNode;
  name: string;
  count: number;
  /** Width of the bar's fill, 0 to 100 percent of its track. */
  share: number;
}

export default function CountBarRow({ marker, name, count, share }: CountBarRowProps) {
  return (
    <li data-testid="count-row" className="flex items-center justify-between gap-4 py-1.5">
      <div className="flex min-w-0 items-center gap-2">
        {marker}
        <span data-testid="count-row-name" className="truncate text-sm text-gray-700" title={name}>
          {name}
        </span>
      </div>
      <div className="flex shrink-0 items-center gap-3">
        <div className="h-2 w-32 overflow-hidden rounded-full bg-gray-200">
          <div
            data-testid="count-row-fill"
            className="h-full rounded-full bg-indigo-600"
            style={{ width: `${share}%` }}
          />
        </div>
        <span
          data-testid="count-row-count"
          className="w-8 text-right text-sm font-medium tabular-nums text-gray-900"
        >
          {count}
        </span>
      </div>
    </li>
  );
}
