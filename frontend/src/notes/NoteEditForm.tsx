// The note panel's edit form: title, content, category and tags of the draft being edited.
import { useTranslation } from "react-i18next";
import type { Category, Tag } from "../core/types";
import Field from "../components/Field";
import CategorySelect from "./CategorySelect";
import type { NoteDraft } from "./noteDraft";
import TagToggleList from "./TagToggleList";

interface NoteEditFormProps {
  draft: NoteDraft;
  onChange: (change: Partial<NoteDraft>) => void;
  categories: Category[];
  tags: Tag[];
}

const TEXT_FIELD =
  "w-full rounded-lg border border-line bg-panel-field px-3 py-2 text-sm text-primary outline-none";

export default function NoteEditForm({ draft, onChange, categories, tags }: NoteEditFormProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <Field label={t("notes.titleLabel")} tone="primary">
        <input
          type="text"
          value={draft.title}
          onChange={(event) => onChange({ title: event.target.value })}
          className={TEXT_FIELD}
        />
      </Field>
      <Field label={t("notes.contentLabel")} tone="primary">
        <textarea
          rows={8}
          value={draft.content}
          onChange={(event) => onChange({ content: event.target.value })}
          className={`${TEXT_FIELD} resize-y`}
        />
      </Field>
      <Field label={t("notes.categoryLabel")} tone="muted">
        <CategorySelect
          categories={categories}
          value={draft.categoryId}
          onChange={(categoryId) => onChange({ categoryId })}
          noneLabel={t("notes.noCategory")}
          className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-800"
        />
      </Field>
      <Field label={t("notes.tagsLabel")} tone="muted" group>
        <TagToggleList
          tags={tags}
          chosen={draft.tagIds}
          onChange={(tagIds) => onChange({ tagIds })}
          size="panel"
          className="gap-1.5"
        />
      </Field>
    </div>
  );
}
