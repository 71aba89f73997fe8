// The analytics view: the shared header with the chart title, and the statistics area below.
import { BarChart3 } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { View } from "../core/types";
import { paletteOf, type Theme } from "../theme/palette";
import HeaderTitle from "../components/HeaderTitle";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ViewNavigation from "../components/ViewNavigation";

interface AnalyticsViewProps {
  onNavigate: (view: View) => void;
  onOpenSettings: () => void;
  theme?: Theme;
}

export default function AnalyticsView({ onNavigate, onOpenSettings, theme }: AnalyticsViewProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <ViewFrame theme={theme} testId="analytics-view">
      <ViewHeader theme={theme}>
        <HeaderTitle icon={BarChart3} title={t("notes.analytics")} theme={theme} />
        <ViewNavigation current="analytics" onNavigate={onNavigate} theme={theme} />
        <div className="ml-auto flex items-center gap-3">
          <SettingsButton onClick={onOpenSettings} theme={theme} />
        </div>
      </ViewHeader>
      {/* The statistics dashboard takes this area; until it exists the area stays empty. */}
      <main
        className="flex flex-1 items-center justify-center overflow-y-auto"
        data-testid="analytics-dashboard-slot"
        style={{ color: palette.secondaryText }}
      >
        {t("analytics.title")}
      </main>
    </ViewFrame>
  );
}
