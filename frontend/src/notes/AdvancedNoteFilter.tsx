// The sidebar's advanced filter, opened from its own button: the date range, the sort field and
// direction, and clearing the filters.
import { ArrowUpDown } from "lucide-react";
import { useTranslation } from "react-i18next";
import DateInput from "../analytics/DateInput";
import { filtersActive, initialFilters, type NoteFilters, type SortField } from "./noteListQuery";

interface AdvancedNoteFilterProps {
  filters: NoteFilters;
  onChange: (filters: NoteFilters) => void;
}

const SORT_FIELDS: Array<[SortField, string]> = [
  ["created_at", "notes.createdAt"],
  ["updated_at", "notes.updatedAt"],
  ["title", "notes.titleLabel"],
];

const DATE_INPUT = "rounded border border-gray-300 bg-white px-1.5 py-1 text-xs text-gray-800";

export default function AdvancedNoteFilter({ filters, onChange }: AdvancedNoteFilterProps) {
  const { t } = useTranslation();
  const set = (change: Partial<NoteFilters>) => onChange({ ...filters, ...change });
  const direction = t(filters.sortOrder === "ASC" ? "notes.ascending" : "notes.descending");
  // An empty field shows its placeholder as its label, as the dashboard's do, never a greyed
  // date that reads as one chosen.
  const dateInput = (bound: "startDate" | "endDate", label: string) => (
    <DateInput
      value={filters[bound]}
      onChange={(value) => set({ [bound]: value })}
      placeholder={t(label)}
      fieldClass={DATE_INPUT}
      wrapClass="min-w-[7.5rem] flex-1 text-xs"
    />
  );
  return (
    <div className="flex flex-col gap-2 rounded-lg border border-gray-200 bg-gray-50 p-2.5 text-gray-700">
      <div>
        <div className="mb-1 text-xs font-medium">{t("notes.timeRange")}</div>
        <div className="flex flex-wrap gap-1.5">
          {dateInput("startDate", "notes.startDate")}
          {dateInput("endDate", "notes.endDate")}
        </div>
      </div>
      <div>
        <div className="mb-1 text-xs font-medium">{t("notes.sortBy")}</div>
        {/* In a narrow column the direction goes under the field, which keeps its whole text. */}
        <div className="flex flex-wrap gap-1.5">
          <select
            value={filters.sortBy}
            onChange={(event) => set({ sortBy: event.target.value as SortField })}
            aria-label={t("notes.sortBy")}
            className="min-w-0 flex-[1_1_7.5rem] rounded border border-gray-300 bg-white px-1.5 py-1 text-xs text-gray-800"
          >
            {SORT_FIELDS.map(([field, key]) => (
              <option key={field} value={field}>
                {t(key)}
              </option>
            ))}
          </select>
          <button
            type="button"
            title={direction}
            aria-label={direction}
            onClick={() => set({ sortOrder: filters.sortOrder === "ASC" ? "DESC" : "ASC" })}
            className="flex flex-[1_0_auto] items-center justify-center gap-1 whitespace-nowrap rounded border border-gray-300 bg-white px-2 py-1 text-xs text-gray-800 hover:bg-gray-100"
          >
            <ArrowUpDown size={12} aria-hidden="true" />
            {Array.from(direction)[0]}
          </button>
        </div>
      </div>
      {filtersActive(filters) ? (
        <button
          type="button"
          onClick={() => onChange(initialFilters)}
          className="w-full rounded bg-gray-200 px-2 py-1 text-xs text-gray-800 transition-colors hover:bg-gray-300"
        >
          {t("notes.clearFilters")}
        </button>
      ) : null}
    </div>
  );
}
