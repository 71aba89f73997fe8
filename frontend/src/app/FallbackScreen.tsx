// Drawn when no view fits the state (the reading view without an open book): "Error" centred
// on the page background. The frame draws the notice stack over it.
import { useTranslation } from "react-i18next";
import { paletteOf, type Theme } from "../theme/palette";

interface FallbackScreenProps {
  theme?: Theme;
}

export default function FallbackScreen({ theme }: FallbackScreenProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <div
      className="fixed inset-0 flex items-center justify-center"
      style={{ backgroundColor: palette.pageBackground, color: palette.secondaryText }}
    >
      {t("common.error")}
    </div>
  );
}
