// The drop-down of a note's category: an entry for none first, then every category by the
// name it is stored under.
import type { Category } from "../core/types";

interface CategorySelectProps {
  categories: Category[];
  value: number | null;
  onChange: (categoryId: number | null) => void;
  /** The text of the entry for no category. */
  noneLabel: string;
  className: string;
}

export default function CategorySelect(props: CategorySelectProps) {
  return (
    <select
      value={props.value ?? ""}
      onChange={(event) =>
        props.onChange(event.target.value === "" ? null : Number(event.target.value))
      }
      className={props.className}
    >
      <option value="">{props.noneLabel}</option>
      {props.categories.map((category) => (
        <option key={category.id} value={category.id}>
          {category.name}
        </option>
      ))}
    </select>
  );
}
