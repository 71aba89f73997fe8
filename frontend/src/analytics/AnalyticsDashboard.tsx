// The analytics view's content: note counts of the chosen date range, the time spent on note
// actions, and the all-time spread of notes over categories and tags. Always drawn in the
// fixed light scheme, whatever the page's theme.
import { Calendar, Clock, FileText, TrendingUp, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import LoadFailedNotice from "../notes/LoadFailedNotice";
import type { NoteStatistics } from "../core/types";
import AverageStatistics from "./AverageStatistics";
import CategoryCounts from "./CategoryCounts";
import CounterCard from "./CounterCard";
import DashboardHeader from "./DashboardHeader";
import { formatDuration, type Translate } from "./formatDuration";
import TagCounts from "./TagCounts";
import { useNoteStatistics } from "./useNoteStatistics";

/** The four counter cards, in screen order. */
const COUNTERS: Array<{
  name: string;
  icon: LucideIcon;
  iconClass: string;
  caption: string;
  value: (statistics: NoteStatistics, t: Translate) => string | number;
}> = [
  {
    name: "total",
    icon: FileText,
    iconClass: "text-indigo-600",
    caption: "analytics.totalNotes",
    value: (s) => s.total_notes,
  },
  {
    name: "today",
    icon: Calendar,
    iconClass: "text-green-600",
    caption: "analytics.todayCreated",
    value: (s) => s.today_created,
  },
  {
    name: "week",
    icon: TrendingUp,
    iconClass: "text-blue-600",
    caption: "analytics.weekCreated",
    value: (s) => s.week_created,
  },
  {
    name: "duration",
    icon: Clock,
    iconClass: "text-purple-600",
    caption: "analytics.totalDuration",
    value: (s, t) => formatDuration(s.total_duration_seconds, t),
  },
];

export default function AnalyticsDashboard() {
  const { t } = useTranslation();
  const { range, snapshot, loading, failure, retry, changeRange } = useNoteStatistics();

  if (!snapshot) {
    return (
      <div
        data-testid="analytics-dashboard"
        className="flex min-h-full flex-col items-center justify-center gap-3 bg-gray-50 text-gray-500"
      >
        {loading ? (
          t("common.loading")
        ) : failure !== null ? (
          <LoadFailedNotice
            text={t("analytics.loadStatsFailed")}
            cause={failure}
            onRetry={retry}
            tone="text-gray-700"
          />
        ) : (
          t("analytics.noStatsData")
        )}
      </div>
    );
  }

  const { statistics, categories, tags } = snapshot;
  return (
    <div data-testid="analytics-dashboard" className="min-h-full bg-gray-50">
      <DashboardHeader range={range} onRangeChange={changeRange} />
      {/* Room below the last panel, so it scrolls clear of the floating theme button. */}
      <div className="space-y-6 p-6 pb-28">
        <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-4">
          {COUNTERS.map(({ name, icon, iconClass, caption, value }) => (
            <CounterCard
              key={name}
              icon={icon}
              iconClass={iconClass}
              caption={t(caption)}
              value={value(statistics, t)}
              compact={name === "duration"}
              testId={`counter-${name}`}
            />
          ))}
        </div>
        <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
          <CategoryCounts
            categories={categories}
            allTimeTotal={range.start || range.end ? null : statistics.total_notes}
          />
          <TagCounts tags={tags} />
        </div>
        <AverageStatistics statistics={statistics} />
      </div>
    </div>
  );
}
