// The analytics view: the shared header with the chart title, and the statistics dashboard below.
import { BarChart3 } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { View } from "../core/types";
import HeaderTitle from "../components/HeaderTitle";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ViewNavigation from "../components/ViewNavigation";
import AnalyticsDashboard from "./AnalyticsDashboard";

interface AnalyticsViewProps {
  onNavigate: (view: View) => void;
  onOpenSettings: () => void;
}

export default function AnalyticsView({ onNavigate, onOpenSettings }: AnalyticsViewProps) {
  const { t } = useTranslation();
  return (
    <ViewFrame testId="analytics-view">
      <ViewHeader>
        <HeaderTitle icon={BarChart3} title={t("notes.analytics")} />
        <ViewNavigation current="analytics" onNavigate={onNavigate} />
        <div className="ml-auto flex items-center gap-3">
          <SettingsButton onClick={onOpenSettings} />
        </div>
      </ViewHeader>
      {/* The page scrolls as a whole below the view's header. */}
      <main className="min-h-0 flex-1 overflow-y-auto">
        <AnalyticsDashboard />
      </main>
    </ViewFrame>
  );
}
