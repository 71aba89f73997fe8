// The averages panel: notes created per day over the range, and the average session length.
import { useTranslation } from "react-i18next";
import type { NoteStatistics } from "../core/types";
import { formatDuration } from "./formatDuration";
import StatsPanel from "./StatsPanel";

interface AverageStatisticsProps {
  statistics: NoteStatistics;
}

export default function AverageStatistics({ statistics }: AverageStatisticsProps) {
  const { t } = useTranslation();
  const averages = [
    {
      caption: t("analytics.avgDailyCreated"),
      value: statistics.avg_daily_created.toFixed(2),
      testId: "average-daily",
    },
    {
      caption: t("analytics.avgSessionDuration"),
      value: formatDuration(Math.floor(statistics.avg_session_duration_seconds), t),
      testId: "average-session",
    },
  ];
  return (
    <StatsPanel heading={t("analytics.averageStats")}>
      <div className="grid grid-cols-2 gap-6">
        {averages.map(({ caption, value, testId }) => (
          <div key={testId} className="min-w-0">
            <p className="text-sm text-gray-600">{caption}</p>
            <p data-testid={testId} className="mt-1 text-2xl font-bold text-gray-900">
              {value}
            </p>
          </div>
        ))}
      </div>
    </StatsPanel>
  );
}
