// The button under a chapter that moves on to the next one, below a faint rule.
import { ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";

export default function NextChapterButton({ onClick }: { onClick: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="mb-12 mt-16 border-t border-reader-rule pt-8">
      <div className="flex justify-center">
        <button
          type="button"
          onClick={onClick}
          className="group flex items-center gap-2 rounded-lg bg-action px-6 py-3 font-medium text-on-reader-next shadow-md transition-transform hover:scale-105 active:scale-95"
        >
          {t("reader.nextChapter")}
          <ChevronRight
            size={20}
            className="transition-transform group-hover:translate-x-1"
            aria-hidden="true"
          />
        </button>
      </div>
    </div>
  );
}
