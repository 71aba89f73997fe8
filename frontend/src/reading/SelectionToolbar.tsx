// The floating toolbar over a selection in the chapter: highlight, underline, explain, create
// note, cancel (in reading mode explain and cancel only). Its dark look follows the operating
// system's colour scheme, as the note marks do.
import { Highlighter, Sparkles, StickyNote, Underline, X, type LucideIcon } from "lucide-react";
import type { MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Point } from "../ai/popoverPlacement";
import { toolbarPosition } from "./toolbarPosition";

export interface SelectionToolbarProps {
  anchor: Point;
  readingMode: boolean;
  onHighlight: () => void;
  onUnderline: () => void;
  onExplain: () => void;
  onCreateNote: () => void;
  onCancel: () => void;
}

interface ToolButton {
  icon: LucideIcon;
  label: string;
  tint: string;
  onClick: () => void;
}

const TINTS = {
  yellow: "text-yellow-600 hover:bg-yellow-50 dark:text-yellow-400 dark:hover:bg-yellow-900/30",
  blue: "text-blue-600 hover:bg-blue-50 dark:text-blue-400 dark:hover:bg-blue-900/30",
  purple: "text-purple-600 hover:bg-purple-50 dark:text-purple-400 dark:hover:bg-purple-900/30",
  indigo: "text-indigo-600 hover:bg-indigo-50 dark:text-indigo-400 dark:hover:bg-indigo-900/30",
  grey: "text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800",
};

export default function SelectionToolbar(props: SelectionToolbarProps) {
  const { t } = useTranslation();
  const { centre, top } = toolbarPosition(props.anchor, window.innerWidth);
  const explain: ToolButton = {
    icon: Sparkles,
    label: t("ai.explain"),
    tint: TINTS.purple,
    onClick: props.onExplain,
  };
  const cancel: ToolButton = {
    icon: X,
    label: t("common.cancel"),
    tint: TINTS.grey,
    onClick: props.onCancel,
  };
  const groups: ToolButton[][] = props.readingMode
    ? [[explain, cancel]]
    : [
        [
          {
            icon: Highlighter,
            label: t("notes.highlight"),
            tint: TINTS.yellow,
            onClick: props.onHighlight,
          },
          {
            icon: Underline,
            label: t("notes.annotation"),
            tint: TINTS.blue,
            onClick: props.onUnderline,
          },
        ],
        [
          explain,
          {
            icon: StickyNote,
            label: t("notes.createNote"),
            tint: TINTS.indigo,
            onClick: props.onCreateNote,
          },
          cancel,
        ],
      ];
  // Clicks here never reach the chapter view's document listeners, and pressing a button
  // does not take the selection away.
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <div
      role="toolbar"
      data-testid="selection-toolbar"
      onClick={stop}
      onMouseDown={(event) => event.preventDefault()}
      className="fixed z-50 flex -translate-x-1/2 items-center gap-1 rounded-lg border border-gray-200 bg-white p-1.5 shadow-lg dark:border-neutral-700 dark:bg-neutral-800"
      style={{ left: centre, top }}
    >
      {groups.map((group, index) => (
        <div key={index} className="flex items-center gap-1">
          {index > 0 ? <span className="mx-0.5 h-6 w-px bg-gray-300 dark:bg-gray-600" /> : null}
          {group.map(({ icon: Icon, label, tint, onClick }) => (
            <button
              key={label}
              type="button"
              title={label}
              aria-label={label}
              onClick={onClick}
              className={`group rounded-md p-2 transition-all active:scale-95 ${tint}`}
            >
              <Icon size={16} className="transition-transform group-hover:scale-110" />
            </button>
          ))}
        </div>
      ))}
    </div>
  );
}
