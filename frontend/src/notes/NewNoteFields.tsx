// The fields of the create-note dialog: title (required), content, category and tags.
import type { Ref } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Tag } from "../core/types";
import Field from "../components/Field";
import CategorySelect from "./CategorySelect";
import TagToggleList from "./TagToggleList";
import type { NewNoteFieldValues } from "./useNewNoteForm";

interface NewNoteFieldsProps {
  fields: NewNoteFieldValues;
  onChange: (patch: Partial<NewNoteFieldValues>) => void;
  categories: Category[];
  tags: Tag[];
  titleRef: Ref<HTMLInputElement>;
}

const FIELD =
  "w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 outline-none focus:border-indigo-500 focus:ring-1 focus:ring-indigo-500";

export default function NewNoteFields(props: NewNoteFieldsProps) {
  const { fields, onChange, categories, tags, titleRef } = props;
  const { t } = useTranslation();
  const title = (
    <>
      {t("notes.title")} <span className="text-red-500">*</span>
    </>
  );
  return (
    <>
      <Field label={title} tone="light">
        <input
          ref={titleRef}
          type="text"
          value={fields.title}
          onChange={(event) => onChange({ title: event.target.value })}
          placeholder={t("notes.createNote")}
          className={FIELD}
        />
      </Field>
      <Field label={t("notes.contentLabel")} tone="light">
        <textarea
          rows={6}
          value={fields.content}
          onChange={(event) => onChange({ content: event.target.value })}
          placeholder={t("notes.createNote")}
          className={`${FIELD} resize-y`}
        />
      </Field>
      <Field label={t("notes.category")} tone="light">
        <CategorySelect
          categories={categories}
          value={fields.categoryId}
          onChange={(categoryId) => onChange({ categoryId })}
          noneLabel={t("notes.category")}
          className={FIELD}
        />
      </Field>
      <Field label={t("notes.tags")} tone="light" group>
        <TagToggleList
          tags={tags}
          chosen={fields.tagIds}
          onChange={(tagIds) => onChange({ tagIds })}
          size="dialog"
          className="gap-2"
        />
      </Field>
    </>
  );
}
