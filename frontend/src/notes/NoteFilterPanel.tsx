// The sidebar's finding controls: the search box, the advanced filter (dates, sort, clearing),
// the category chips, the tag chips and the badge of the chosen category. Every change is
// handed up as a whole new set of filters.
import { ChevronDown, ChevronUp, Filter, Search, X } from "lucide-react";
import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Tag } from "../core/types";
import AdvancedNoteFilter from "./AdvancedNoteFilter";
import type { NoteFilters } from "./noteListQuery";
import TagToggleList from "./TagToggleList";
import { translateCategoryName } from "./translateCategoryName";

interface NoteFilterPanelProps {
  filters: NoteFilters;
  onChange: (filters: NoteFilters) => void;
  advancedOpen: boolean;
  onToggleAdvanced: () => void;
  categories: Category[];
  tags: Tag[];
}

const CHIP = "max-w-full break-words text-left rounded-xl px-2.5 py-0.5 text-xs transition-colors";
const IDLE_CHIP = "bg-gray-100 text-gray-700 hover:bg-gray-200";

function SearchBox({ query, onChange }: { query: string; onChange: (query: string) => void }) {
  const { t } = useTranslation();
  return (
    <div className="relative">
      <Search
        size={16}
        aria-hidden="true"
        className="pointer-events-none absolute left-2.5 top-1/2 -translate-y-1/2 text-muted"
      />
      <input
        type="text"
        value={query}
        onChange={(event) => onChange(event.target.value)}
        placeholder={t("notes.search")}
        aria-label={t("notes.search")}
        className="w-full rounded-lg border border-line bg-field py-1.5 pl-8 pr-2 text-sm text-primary outline-none"
      />
    </div>
  );
}

function AdvancedToggle({ open, onToggle }: { open: boolean; onToggle: () => void }) {
  const { t } = useTranslation();
  const Chevron = open ? ChevronUp : ChevronDown;
  return (
    <button
      type="button"
      onClick={onToggle}
      aria-expanded={open}
      className="flex w-full items-center justify-between rounded-lg bg-gray-100 px-2.5 py-1.5 text-sm text-gray-700 transition-colors hover:bg-gray-200"
    >
      <span className="flex min-w-0 items-center gap-1.5">
        <Filter size={14} aria-hidden="true" className="shrink-0" />
        <span className="break-words text-left">{t("notes.advancedFilter")}</span>
      </span>
      <Chevron size={14} aria-hidden="true" className="shrink-0" />
    </button>
  );
}

/** The chip of each category; a chosen one is drawn in its own colour. */
function CategoryChips(props: {
  categories: Category[];
  chosenId: number | null;
  onChoose: (id: number | null) => void;
  nameOf: (category: Category) => string;
}) {
  return (
    <div className="flex flex-wrap gap-1.5" data-testid="category-chips">
      {props.categories.map((category) => {
        const chosen = category.id === props.chosenId;
        return (
          <button
            key={category.id}
            type="button"
            aria-pressed={chosen}
            onClick={() => props.onChoose(chosen ? null : category.id)}
            className={`${CHIP} ${chosen ? "text-white" : IDLE_CHIP}`}
            style={chosen ? { backgroundColor: category.color ?? "#4F46E5" } : undefined}
          >
            {props.nameOf(category)}
          </button>
        );
      })}
    </div>
  );
}

function CategoryBadge({ name, onClear }: { name: string; onClear: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex">
      <span
        className="flex min-w-0 items-center gap-1 rounded-full bg-indigo-100 py-0.5 pl-2.5 pr-1 text-xs text-indigo-700"
        data-testid="category-badge"
      >
        <span className="break-words">{name}</span>
        <button
          type="button"
          aria-label={t("common.cancel")}
          onClick={onClear}
          className="rounded-full p-0.5 hover:bg-indigo-200"
        >
          <X size={12} aria-hidden="true" />
        </button>
      </span>
    </div>
  );
}

function NoteFilterPanel(props: NoteFilterPanelProps) {
  const { filters, onChange } = props;
  const { t, i18n } = useTranslation();
  const set = (change: Partial<NoteFilters>) => onChange({ ...filters, ...change });
  const chosenCategory = props.categories.find((c) => c.id === filters.categoryId);
  const categoryName = (category: Category) => translateCategoryName(category.name, i18n.language);

  return (
    <div className="flex flex-col gap-2">
      <SearchBox query={filters.query} onChange={(query) => set({ query })} />
      <AdvancedToggle open={props.advancedOpen} onToggle={props.onToggleAdvanced} />
      {props.advancedOpen ? <AdvancedNoteFilter filters={filters} onChange={onChange} /> : null}
      <CategoryChips
        categories={props.categories}
        chosenId={filters.categoryId}
        onChoose={(categoryId) => set({ categoryId })}
        nameOf={categoryName}
      />
      {props.tags.length > 0 ? (
        <div>
          <div className="mb-1 text-xs font-medium text-muted">{t("notes.tagFilter")}</div>
          <TagToggleList
            tags={props.tags}
            chosen={filters.tagIds}
            onChange={(tagIds) => set({ tagIds })}
            size="filter"
            className="max-h-24 gap-1.5 overflow-y-auto"
            testId="tag-chips"
          />
        </div>
      ) : null}
      {chosenCategory ? (
        <CategoryBadge
          name={categoryName(chosenCategory)}
          onClear={() => set({ categoryId: null })}
        />
      ) : null}
    </div>
  );
}

// Choosing a note redraws the sidebar; the filters then stay as they are.
export default memo(NoteFilterPanel);
