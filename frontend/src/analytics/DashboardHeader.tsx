// The dashboard's header bar: its title, and the date range that limits the note counts.
import { BarChart3 } from "lucide-react";
import { Fragment } from "react";
import { useTranslation } from "react-i18next";
import DateInput from "./DateInput";
import { NO_RANGE, type DateRange } from "./statisticsLoad";

interface DashboardHeaderProps {
  range: DateRange;
  onRangeChange: (next: DateRange) => void;
}

const BOUNDS = [
  { bound: "start", label: "notes.startDate" },
  { bound: "end", label: "notes.endDate" },
] as const;

export default function DashboardHeader({ range, onRangeChange }: DashboardHeaderProps) {
  const { t } = useTranslation();
  const rangeSet = range.start !== "" || range.end !== "";
  return (
    <header className="flex flex-wrap items-center justify-between gap-x-6 gap-y-3 border-b border-gray-200 bg-white px-6 py-4">
      <div className="flex items-center gap-2">
        <BarChart3 size={24} className="shrink-0 text-indigo-600" aria-hidden="true" />
        <h2 className="whitespace-nowrap text-xl font-semibold text-gray-900">
          {t("analytics.title")}
        </h2>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {BOUNDS.map(({ bound, label }, index) => (
          <Fragment key={bound}>
            {index > 0 && <span className="text-sm text-gray-500">{t("analytics.to")}</span>}
            <DateInput
              value={range[bound]}
              placeholder={t(label)}
              onChange={(value) => onRangeChange({ ...range, [bound]: value })}
            />
          </Fragment>
        ))}
        {rangeSet && (
          <button
            type="button"
            className="whitespace-nowrap rounded-md px-3 py-1.5 text-sm font-medium text-indigo-600 hover:bg-indigo-50 focus:outline-none focus-visible:ring-2 focus-visible:ring-indigo-300"
            onClick={() => onRangeChange(NO_RANGE)}
          >
            {t("analytics.clearFilter")}
          </button>
        )}
      </div>
    </header>
  );
}
