// The library header's import button; while an import runs it reads "Processing..." and waits.
import { Plus } from "lucide-react";
import { useTranslation } from "react-i18next";

interface ImportButtonProps {
  busy: boolean;
  onClick: () => void;
}

export default function ImportButton({ busy, onClick }: ImportButtonProps) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      disabled={busy}
      onClick={onClick}
      className={
        "flex shrink-0 items-center gap-2 whitespace-nowrap rounded-lg bg-action px-5 py-2.5 font-medium text-on-action shadow-md transition-colors " +
        // While busy the button keeps its colour under the pointer.
        (busy ? "cursor-wait opacity-50" : "hover:bg-action-hover")
      }
    >
      <Plus size={20} aria-hidden="true" />
      {busy ? t("nav.processing") : t("nav.importEPUB")}
    </button>
  );
}
