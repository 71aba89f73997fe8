// The tags as chips that switch on and off: a chip switched on goes to the end of the chosen
// list, one switched off leaves it. The create-note dialog, the note panel's edit form and the
// sidebar's tag filter draw them in sizes of their own.
import type { Tag } from "../core/types";

interface TagToggleListProps {
  tags: Tag[];
  chosen: number[];
  onChange: (chosen: number[]) => void;
  size: "dialog" | "panel" | "filter";
  /** The list's own layout: gaps, and a height limit where it scrolls. */
  className: string;
  testId?: string;
}

const SHAPES = {
  dialog: "rounded-lg px-3 py-1 text-sm",
  panel: "rounded-lg px-2.5 py-0.5 text-xs",
  filter: "rounded-xl px-2.5 py-0.5 text-xs",
};

function toggled(chosen: number[], id: number): number[] {
  return chosen.includes(id) ? chosen.filter((tagId) => tagId !== id) : [...chosen, id];
}

export default function TagToggleList(props: TagToggleListProps) {
  const { chosen } = props;
  return (
    <div className={`flex flex-wrap ${props.className}`} data-testid={props.testId}>
      {props.tags.map((tag) => {
        const on = chosen.includes(tag.id);
        return (
          <button
            key={tag.id}
            type="button"
            aria-pressed={on}
            onClick={() => props.onChange(toggled(chosen, tag.id))}
            className={`max-w-full break-words text-left transition-colors ${SHAPES[props.size]} ${
              on ? "bg-indigo-600 text-white" : "bg-gray-100 text-gray-700 hover:bg-gray-200"
            }`}
          >
            #{tag.name}
          </button>
        );
      })}
    </div>
  );
}
