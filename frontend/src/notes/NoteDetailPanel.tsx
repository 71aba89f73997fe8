// The reading view's right column: one note in full, edited by hand or with autosave, deleted
// to the trash, and followed to its chapter and its passage.
import {
  AlertCircle,
  CheckCircle2,
  Loader2,
  MapPin,
  MessageSquare,
  Navigation,
  Pencil,
  Save,
  Trash2,
  X,
} from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Note, Tag } from "../core/types";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";
import { deleteNote } from "./api";
import { translateCategoryName } from "./translateCategoryName";
import BreakableText from "./BreakableText";
import LongText from "./LongText";
import { categoryTint } from "./notesColours";
import { formatStoredDateTime } from "./storedTime";
import { useNoteEditor, type SaveStatus } from "./useNoteEditor";

interface NoteDetailPanelProps {
  note: Note | null;
  onUpdate: () => void;
  onDelete: (id: number) => void;
  categories: Category[];
  tags: Tag[];
  onJumpToChapter?: (chapterIndex: number) => void;
  onJumpToNote?: (noteId: number) => void;
  theme?: Theme;
}

const INDICATOR: Record<Exclude<SaveStatus, "idle">, [typeof Loader2, string, string]> = {
  saving: [Loader2, "notes.saving", "text-blue-500"],
  saved: [CheckCircle2, "notes.saved", "text-green-600"],
  error: [AlertCircle, "notes.saveFailed", "text-red-500"],
};

export default function NoteDetailPanel(props: NoteDetailPanelProps) {
  const { note, categories, tags, theme } = props;
  const { t, i18n } = useTranslation();
  const colours = paletteOf(theme);
  const editor = useNoteEditor(note, props.onUpdate);
  const { draft } = editor;
  const fieldStyle = {
    backgroundColor: colours.panelField,
    borderColor: colours.line,
    color: colours.primaryText,
  };

  if (!note) {
    return (
      <section
        className="flex h-full flex-col items-center justify-center gap-3 border-l p-6 text-center"
        style={{ backgroundColor: colours.pageBackground, borderColor: colours.line }}
        data-testid="note-detail-panel"
      >
        <div
          className="flex h-16 w-16 items-center justify-center rounded-full"
          style={{ backgroundColor: colours.surface }}
        >
          <MessageSquare
            size={28}
            aria-hidden="true"
            className="opacity-20"
            style={{ color: colours.primaryText }}
          />
        </div>
        <p style={{ color: colours.secondaryText }}>{t("notes.selectNotePrompt")}</p>
      </section>
    );
  }

  const deleteShownNote = async () => {
    if (!window.confirm(t("notes.confirmDelete"))) return;
    try {
      await deleteNote(note.id);
    } catch (error) {
      console.error(t("notes.deleteFailed"), error);
      window.alert(t("notes.deleteFailed"));
      return;
    }
    props.onDelete(note.id);
  };

  const headerButton = (label: string, icon: ReactNode, onClick: () => void, colour: string) => (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className="rounded-lg p-1.5 transition-colors hover:bg-[var(--hover-bg)]"
      style={cssVars({ "--hover-bg": colours.line }, { color: colour })}
    >
      {icon}
    </button>
  );

  const indicator = editor.editing && editor.status !== "idle" ? INDICATOR[editor.status] : null;
  const category = categories.find((c) => c.id === note.category_id);
  const jumpButton = (label: string, icon: ReactNode, onClick: () => void) => (
    <button
      type="button"
      title={label}
      onClick={onClick}
      className="flex min-w-0 items-center gap-1 rounded px-2 py-1 text-xs transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
      style={cssVars(
        { "--bg": colours.action, "--hover-bg": colours.actionHover },
        { color: colours.textOnAction },
      )}
    >
      {icon}
      <span className="break-words text-left">{label}</span>
    </button>
  );

  return (
    <section
      className="flex h-full min-h-0 flex-col border-l"
      style={{ backgroundColor: colours.pageBackground, borderColor: colours.line }}
      data-testid="note-detail-panel"
    >
      <header
        className="flex shrink-0 items-start justify-between gap-2 border-b px-3 py-3 lg:px-4"
        style={{ borderColor: colours.line }}
      >
        <div className="flex min-w-0 flex-wrap items-center gap-x-2 gap-y-1">
          <h2 className="break-words font-semibold" style={{ color: colours.primaryText }}>
            {t("notes.noteDetail")}
          </h2>
          {indicator ? (
            <span
              className={`flex items-center gap-1 text-xs ${indicator[2]}`}
              data-testid="save-status"
              role="status"
            >
              {(() => {
                const Icon = indicator[0];
                return (
                  <Icon
                    size={14}
                    aria-hidden="true"
                    className={editor.status === "saving" ? "animate-spin" : ""}
                  />
                );
              })()}
              {t(indicator[1])}
            </span>
          ) : null}
        </div>
        <div className="flex shrink-0 items-center gap-1">
          {editor.editing ? (
            <>
              {headerButton(
                t("notes.save"),
                <Save size={18} aria-hidden="true" />,
                () => void editor.saveByHand(),
                "#4CAF50",
              )}
              {headerButton(
                t("notes.cancel"),
                <X size={18} aria-hidden="true" />,
                editor.cancel,
                colours.secondaryText,
              )}
            </>
          ) : (
            <>
              {headerButton(
                t("notes.edit"),
                <Pencil size={18} aria-hidden="true" />,
                editor.startEditing,
                colours.accent,
              )}
              {headerButton(
                t("notes.delete"),
                <Trash2 size={18} aria-hidden="true" />,
                () => void deleteShownNote(),
                "#EF4444",
              )}
            </>
          )}
        </div>
      </header>

      {note.chapter_index != null ? (
        <div
          className="flex shrink-0 flex-wrap items-center gap-2 border-b px-3 py-2 lg:px-4"
          style={{ backgroundColor: colours.surface, borderColor: colours.line }}
        >
          <span className="flex items-center gap-1 text-xs" style={{ color: colours.primaryText }}>
            <Navigation size={12} aria-hidden="true" style={{ color: colours.secondaryText }} />
            {t("notes.quickJump")}
          </span>
          {props.onJumpToChapter
            ? jumpButton(
                t("notes.jumpToChapter"),
                <Navigation size={12} aria-hidden="true" />,
                () => props.onJumpToChapter?.(note.chapter_index as number),
              )
            : null}
          {props.onJumpToNote
            ? jumpButton(t("notes.locateInText"), <MapPin size={12} aria-hidden="true" />, () =>
                props.onJumpToNote?.(note.id),
              )
            : null}
        </div>
      ) : null}

      <div className="min-h-0 flex-1 overflow-y-auto p-3 lg:p-4">
        {editor.editing ? (
          <div className="flex flex-col gap-4">
            <label className="block">
              <span
                className="mb-1 block text-sm font-medium"
                style={{ color: colours.primaryText }}
              >
                {t("notes.titleLabel")}
              </span>
              <input
                type="text"
                value={draft.title}
                onChange={(event) => editor.change({ title: event.target.value })}
                className="w-full rounded-lg border px-3 py-2 text-sm outline-none"
                style={fieldStyle}
              />
            </label>
            <label className="block">
              <span
                className="mb-1 block text-sm font-medium"
                style={{ color: colours.primaryText }}
              >
                {t("notes.contentLabel")}
              </span>
              <textarea
                rows={8}
                value={draft.content}
                onChange={(event) => editor.change({ content: event.target.value })}
                className="w-full resize-y rounded-lg border px-3 py-2 text-sm outline-none"
                style={fieldStyle}
              />
            </label>
            <label className="block">
              <span
                className="mb-1 block text-sm font-medium"
                style={{ color: colours.secondaryText }}
              >
                {t("notes.categoryLabel")}
              </span>
              <select
                value={draft.categoryId ?? ""}
                onChange={(event) =>
                  editor.change({
                    categoryId: event.target.value === "" ? null : Number(event.target.value),
                  })
                }
                className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-800"
              >
                <option value="">{t("notes.noCategory")}</option>
                {categories.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name}
                  </option>
                ))}
              </select>
            </label>
            <div>
              <span
                className="mb-1 block text-sm font-medium"
                style={{ color: colours.secondaryText }}
              >
                {t("notes.tagsLabel")}
              </span>
              <div className="flex flex-wrap gap-1.5">
                {tags.map((tag) => {
                  const chosen = draft.tagIds.includes(tag.id);
                  return (
                    <button
                      key={tag.id}
                      type="button"
                      aria-pressed={chosen}
                      onClick={() =>
                        editor.change({
                          tagIds: chosen
                            ? draft.tagIds.filter((id) => id !== tag.id)
                            : [...draft.tagIds, tag.id],
                        })
                      }
                      className={`max-w-full break-words text-left rounded-lg px-2.5 py-0.5 text-xs transition-colors ${
                        chosen
                          ? "bg-indigo-600 text-white"
                          : "bg-gray-100 text-gray-700 hover:bg-gray-200"
                      }`}
                    >
                      #{tag.name}
                    </button>
                  );
                })}
              </div>
            </div>
          </div>
        ) : (
          <article className="flex flex-col gap-4">
            <h3
              className="break-words text-base font-bold lg:text-xl"
              style={{ color: colours.primaryText }}
              data-testid="note-title"
            >
              <BreakableText text={note.title} />
            </h3>
            {note.category_name ? (
              <div>
                <span
                  className="inline-block max-w-full break-words rounded px-2 py-0.5 text-xs"
                  style={categoryTint(category?.color)}
                  data-testid="note-category"
                >
                  {translateCategoryName(note.category_name, i18n.language)}
                </span>
              </div>
            ) : null}
            {note.highlighted_text ? (
              <blockquote className="rounded-r border-l-4 border-yellow-400 bg-yellow-50 px-3 py-2 text-sm italic text-gray-700">
                <LongText text={`"${note.highlighted_text}"`} />
              </blockquote>
            ) : null}
            {note.content ? (
              <LongText
                text={note.content}
                className="text-sm leading-relaxed"
                style={{ color: colours.primaryText }}
              />
            ) : (
              <p className="text-sm italic" style={{ color: colours.secondaryText }}>
                {t("notes.noContent")}
              </p>
            )}
            {note.tags.length > 0 ? (
              <div>
                <span
                  className="mb-1 block text-sm font-medium"
                  style={{ color: colours.secondaryText }}
                >
                  {t("notes.tagsLabel")}
                </span>
                <div className="flex flex-wrap gap-1.5">
                  {note.tags.map((tag) => (
                    <span
                      key={tag.id}
                      className="max-w-full break-words rounded px-2 py-0.5 text-xs"
                      style={{ backgroundColor: colours.tagChip, color: colours.tagChipText }}
                    >
                      #{tag.name}
                    </span>
                  ))}
                </div>
              </div>
            ) : null}
            <div
              className="border-t pt-3 text-xs"
              style={{ borderColor: colours.line, color: colours.secondaryText }}
            >
              <p>
                {t("notes.createdTime")}: {formatStoredDateTime(note.created_at)}
              </p>
              <p>
                {t("notes.updatedTime")}: {formatStoredDateTime(note.updated_at)}
              </p>
            </div>
          </article>
        )}
      </div>
      {/* The floating theme button sits over this band, so no text ever scrolls under it. */}
      <div aria-hidden="true" className="h-24 shrink-0" />
    </section>
  );
}
