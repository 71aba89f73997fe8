// Drawn when no view fits the state (the reading view without an open book): "Error" centred
// on the page background, with the notice stack.
import { useTranslation } from "react-i18next";
import type { Toast } from "../components/useToast";
import { paletteOf, type Theme } from "../theme/palette";
import ToastContainer from "../components/ToastContainer";

interface FallbackScreenProps {
  toasts: Toast[];
  onRemoveToast: (id: string) => void;
  theme?: Theme;
}

export default function FallbackScreen({ toasts, onRemoveToast, theme }: FallbackScreenProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <div
      className="fixed inset-0 flex items-center justify-center"
      style={{ backgroundColor: palette.pageBackground, color: palette.secondaryText }}
    >
      {t("common.error")}
      <ToastContainer toasts={toasts} onRemove={onRemoveToast} />
    </div>
  );
}
