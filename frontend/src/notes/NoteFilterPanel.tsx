// The sidebar's finding controls: the search box, the advanced filter (dates, sort, clearing),
// the category chips, the tag chips and the badge of the chosen category. Every change is
// handed up as a whole new set of filters.
import { ArrowUpDown, ChevronDown, ChevronUp, Filter, Search, X } from "lucide-react";
import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Tag } from "../core/types";
import { translateCategoryName } from "./translateCategoryName";
import { filtersActive, initialFilters, type NoteFilters, type SortField } from "./noteListQuery";

interface NoteFilterPanelProps {
  filters: NoteFilters;
  onChange: (filters: NoteFilters) => void;
  advancedOpen: boolean;
  onToggleAdvanced: () => void;
  categories: Category[];
  tags: Tag[];
}

const SORT_FIELDS: Array<[SortField, string]> = [
  ["created_at", "notes.createdAt"],
  ["updated_at", "notes.updatedAt"],
  ["title", "notes.titleLabel"],
];

const CHIP = "max-w-full break-words text-left rounded-xl px-2.5 py-0.5 text-xs transition-colors";
const IDLE_CHIP = "bg-gray-100 text-gray-700 hover:bg-gray-200";
const DATE_INPUT =
  "min-w-[7.5rem] flex-1 rounded border border-gray-300 bg-white px-1.5 py-1 text-xs text-gray-800";

function NoteFilterPanel(props: NoteFilterPanelProps) {
  const { filters, onChange } = props;
  const { t, i18n } = useTranslation();
  const set = (change: Partial<NoteFilters>) => onChange({ ...filters, ...change });
  const chosenCategory = props.categories.find((c) => c.id === filters.categoryId);
  const direction = t(filters.sortOrder === "ASC" ? "notes.ascending" : "notes.descending");
  const categoryName = (category: Category) => translateCategoryName(category.name, i18n.language);

  const toggleTag = (id: number) =>
    set({
      tagIds: filters.tagIds.includes(id)
        ? filters.tagIds.filter((tagId) => tagId !== id)
        : [...filters.tagIds, id],
    });

  return (
    <div className="flex flex-col gap-2">
      <div className="relative">
        <Search
          size={16}
          aria-hidden="true"
          className="pointer-events-none absolute left-2.5 top-1/2 -translate-y-1/2 text-muted"
        />
        <input
          type="text"
          value={filters.query}
          onChange={(event) => set({ query: event.target.value })}
          placeholder={t("notes.search")}
          aria-label={t("notes.search")}
          className="w-full rounded-lg border border-line bg-field py-1.5 pl-8 pr-2 text-sm text-primary outline-none"
        />
      </div>

      <button
        type="button"
        onClick={props.onToggleAdvanced}
        aria-expanded={props.advancedOpen}
        className="flex w-full items-center justify-between rounded-lg bg-gray-100 px-2.5 py-1.5 text-sm text-gray-700 transition-colors hover:bg-gray-200"
      >
        <span className="flex min-w-0 items-center gap-1.5">
          <Filter size={14} aria-hidden="true" className="shrink-0" />
          <span className="break-words text-left">{t("notes.advancedFilter")}</span>
        </span>
        {props.advancedOpen ? (
          <ChevronUp size={14} aria-hidden="true" className="shrink-0" />
        ) : (
          <ChevronDown size={14} aria-hidden="true" className="shrink-0" />
        )}
      </button>

      {props.advancedOpen ? (
        <div className="flex flex-col gap-2 rounded-lg border border-gray-200 bg-gray-50 p-2.5 text-gray-700">
          <div>
            <div className="mb-1 text-xs font-medium">{t("notes.timeRange")}</div>
            <div className="flex flex-wrap gap-1.5">
              <input
                type="date"
                value={filters.startDate}
                onChange={(event) => set({ startDate: event.target.value })}
                placeholder={t("notes.startDate")}
                aria-label={t("notes.startDate")}
                className={DATE_INPUT}
              />
              <input
                type="date"
                value={filters.endDate}
                onChange={(event) => set({ endDate: event.target.value })}
                placeholder={t("notes.endDate")}
                aria-label={t("notes.endDate")}
                className={DATE_INPUT}
              />
            </div>
          </div>
          <div>
            <div className="mb-1 text-xs font-medium">{t("notes.sortBy")}</div>
            <div className="flex gap-1.5">
              <select
                value={filters.sortBy}
                onChange={(event) => set({ sortBy: event.target.value as SortField })}
                aria-label={t("notes.sortBy")}
                className="min-w-0 flex-1 rounded border border-gray-300 bg-white px-1.5 py-1 text-xs text-gray-800"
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
                className="flex shrink-0 items-center gap-1 rounded border border-gray-300 bg-white px-2 py-1 text-xs text-gray-800 hover:bg-gray-100"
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
      ) : null}

      <div className="flex flex-wrap gap-1.5" data-testid="category-chips">
        {props.categories.map((category) => {
          const chosen = category.id === filters.categoryId;
          return (
            <button
              key={category.id}
              type="button"
              aria-pressed={chosen}
              onClick={() => set({ categoryId: chosen ? null : category.id })}
              className={`${CHIP} ${chosen ? "text-white" : IDLE_CHIP}`}
              style={chosen ? { backgroundColor: category.color ?? "#4F46E5" } : undefined}
            >
              {categoryName(category)}
            </button>
          );
        })}
      </div>

      {props.tags.length > 0 ? (
        <div>
          <div className="mb-1 text-xs font-medium text-muted">{t("notes.tagFilter")}</div>
          <div className="flex max-h-24 flex-wrap gap-1.5 overflow-y-auto" data-testid="tag-chips">
            {props.tags.map((tag) => {
              const chosen = filters.tagIds.includes(tag.id);
              return (
                <button
                  key={tag.id}
                  type="button"
                  aria-pressed={chosen}
                  onClick={() => toggleTag(tag.id)}
                  className={`${CHIP} ${chosen ? "bg-indigo-600 text-white" : IDLE_CHIP}`}
                >
                  #{tag.name}
                </button>
              );
            })}
          </div>
        </div>
      ) : null}

      {chosenCategory ? (
        <div className="flex">
          <span
            className="flex min-w-0 items-center gap-1 rounded-full bg-indigo-100 py-0.5 pl-2.5 pr-1 text-xs text-indigo-700"
            data-testid="category-badge"
          >
            <span className="break-words">{categoryName(chosenCategory)}</span>
            <button
              type="button"
              aria-label={t("common.cancel")}
              onClick={() => set({ categoryId: null })}
              className="rounded-full p-0.5 hover:bg-indigo-200"
            >
              <X size={12} aria-hidden="true" />
            </button>
          </span>
        </div>
      ) : null}
    </div>
  );
}

// Choosing a note redraws the sidebar; the filters then stay as they are.
export default memo(NoteFilterPanel);
