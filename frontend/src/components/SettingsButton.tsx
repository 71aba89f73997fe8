// The plain gear button of a view's header that opens the settings dialog.
import { Settings } from "lucide-react";
import { useTranslation } from "react-i18next";

interface SettingsButtonProps {
  onClick: () => void;
}

export default function SettingsButton({ onClick }: SettingsButtonProps) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      title={t("reader.globalSettings")}
      aria-label={t("reader.globalSettings")}
      onClick={onClick}
      className="shrink-0 rounded-lg p-2 text-muted transition-colors hover:bg-line"
    >
      <Settings size={20} aria-hidden="true" />
    </button>
  );
}
