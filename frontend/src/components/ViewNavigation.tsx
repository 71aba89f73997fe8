// The two navigation buttons shared by the library and the analytics view.
import { BarChart3, BookOpen } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { View } from "../core/types";
import NavButton from "./NavButton";

interface ViewNavigationProps {
  current: "library" | "analytics";
  onNavigate: (view: View) => void;
}

export default function ViewNavigation({ current, onNavigate }: ViewNavigationProps) {
  const { t } = useTranslation();
  return (
    <nav className="flex items-center gap-2">
      <NavButton
        label={t("nav.library")}
        icon={current === "analytics" ? BookOpen : undefined}
        active={current === "library"}
        onClick={() => onNavigate("library")}
      />
      <NavButton
        label={t("notes.analytics")}
        icon={BarChart3}
        active={current === "analytics"}
        onClick={() => onNavigate("analytics")}
      />
    </nav>
  );
}
