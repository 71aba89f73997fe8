// The category panel: every category with its all-time note count, largest first as received,
// each bar a share of all notes, or with a date range chosen a share of the counts shown (the
// counts are of all time whatever the range, so the range's note total would overfill them).
import { FileText } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { CategoryStatistics } from "../core/types";
import { translateCategoryName } from "../notes/translateCategoryName";
import { barShare } from "./barShare";
import CountBarRow from "./CountBarRow";
import EmptyPanelText from "./EmptyPanelText";
import StatsPanel from "./StatsPanel";

interface CategoryCountsProps {
  categories: CategoryStatistics[];
  /** The note total of all time, or null while a date range is chosen. */
  allTimeTotal: number | null;
}

export default function CategoryCounts({ categories, allTimeTotal }: CategoryCountsProps) {
  const { t, i18n } = useTranslation();
  const whole = allTimeTotal ?? categories.reduce((sum, category) => sum + category.note_count, 0);
  return (
    <StatsPanel icon={FileText} heading={t("analytics.categoryStats")} testId="category-panel">
      {categories.length === 0 ? (
        <EmptyPanelText text={t("analytics.noCategoryData")} />
      ) : (
        <ul>
          {categories.map((category, index) => (
            <CountBarRow
              key={category.category_id ?? `unnamed-${index}`}
              // The statistics carry no colour: the marker keeps the name's place, unfilled.
              marker={<span className="h-3 w-3 shrink-0 rounded-full" aria-hidden="true" />}
              name={
                category.category_name === null
                  ? t("analytics.uncategorized")
                  : translateCategoryName(category.category_name, i18n.language)
              }
              count={category.note_count}
              share={barShare(category.note_count, whole)}
            />
          ))}
        </ul>
      )}
    </StatsPanel>
  );
}
