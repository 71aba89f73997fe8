// Drawn when no view fits the state (the reading view without an open book): "Error" centred
// on the page background. The frame draws the notice stack over it.
import { useTranslation } from "react-i18next";

export default function FallbackScreen() {
  const { t } = useTranslation();
  return (
    <div className="fixed inset-0 flex items-center justify-center bg-page text-muted">
      {t("common.error")}
    </div>
  );
}
