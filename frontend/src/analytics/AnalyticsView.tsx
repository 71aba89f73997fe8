// The analytics view: the shared header with the chart title, and the statistics dashboard below.
import { BarChart3 } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { View } from "../core/types";
import type { Theme } from "../theme/palette";
import HeaderTitle from "../components/HeaderTitle";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ViewNavigation from "../components/ViewNavigation";
import AnalyticsDashboard from "./AnalyticsDashboard";

interface AnalyticsViewProps {
  onNavigate: (view: View) => void;
  onOpenSettings: () => void;
  theme?: Theme;
}

export default function AnalyticsView({ onNavigate, onOpenSettings, theme }: AnalyticsViewProps) {
  const { t } = useTranslation();
  return (
    <ViewFrame theme={theme} testId="analytics-view">
      <ViewHeader theme={theme}>
        <HeaderTitle icon={BarChart3} title={t("notes.analytics")} theme={theme} />
        <ViewNavigation current="analytics" onNavigate={onNavigate} theme={theme} />
        <div className="ml-auto flex items-center gap-3">
          <SettingsButton onClick={onOpenSettings} theme={theme} />
        </div>
      </ViewHeader>
      {/* The page scrolls as a whole below the view's header. */}
      <main className="min-h-0 flex-1 overflow-y-auto">
        <AnalyticsDashboard />
      </main>
    </ViewFrame>
  );
}
