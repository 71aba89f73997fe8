// The analytics view's content: note counts of the chosen date range, the time spent on note
// actions, and the all-time spread of notes over categories and tags. Always drawn in the
// fixed light scheme, whatever the page's theme.
import { Calendar, Clock, FileText, TrendingUp } from "lucide-react";
import { useTranslation } from "react-i18next";
import AverageStatistics from "./AverageStatistics";
import CategoryCounts from "./CategoryCounts";
import CounterCard from "./CounterCard";
import DashboardHeader from "./DashboardHeader";
import { formatDuration } from "./formatDuration";
import TagCounts from "./TagCounts";
import { useNoteStatistics } from "./useNoteStatistics";

export default function AnalyticsDashboard() {
  const { t } = useTranslation();
  const { range, snapshot, loading, changeRange } = useNoteStatistics();

  if (!snapshot) {
    return (
      <div
        data-testid="analytics-dashboard"
        className="flex min-h-full items-center justify-center bg-gray-50 text-gray-500"
      >
        {loading ? t("common.loading") : t("analytics.noStatsData")}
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
          <CounterCard
            icon={FileText}
            iconClass="text-indigo-600"
            caption={t("analytics.totalNotes")}
            value={statistics.total_notes}
            testId="counter-total"
          />
          <CounterCard
            icon={Calendar}
            iconClass="text-green-600"
            caption={t("analytics.todayCreated")}
            value={statistics.today_created}
            testId="counter-today"
          />
          <CounterCard
            icon={TrendingUp}
            iconClass="text-blue-600"
            caption={t("analytics.weekCreated")}
            value={statistics.week_created}
            testId="counter-week"
          />
          <CounterCard
            icon={Clock}
            iconClass="text-purple-600"
            caption={t("analytics.totalDuration")}
            value={formatDuration(statistics.total_duration_seconds, t)}
            compact
            testId="counter-duration"
          />
        </div>
        <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
          <CategoryCounts categories={categories} totalNotes={statistics.total_notes} />
          <TagCounts tags={tags} />
        </div>
        <AverageStatistics statistics={statistics} />
      </div>
    </div>
  );
}
