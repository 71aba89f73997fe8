// A date field that shows its placeholder while empty. Browsers ignore the placeholder of a
// date input and draw an empty one with date digits (WebKitGTK even with today's date, greyed),
// which reads as a date already chosen; so while the field is empty and not being typed in,
// its digits are hidden and the placeholder is drawn over it.

interface DateInputProps {
  value: string;
  placeholder: string;
  onChange: (value: string) => void;
  /** The field's own look; the dashboard's by default. */
  fieldClass?: string;
  /** Classes of the wrapper (its size in a row of fields). */
  wrapClass?: string;
}

const DASHBOARD_FIELD =
  "rounded-md border border-gray-300 bg-white px-3 py-1.5 text-sm text-gray-900 " +
  "focus:border-indigo-500 focus:outline-none focus:ring-2 focus:ring-indigo-200";

export default function DateInput(props: DateInputProps) {
  const { value, placeholder, onChange } = props;
  const empty = value === "";
  return (
    <span className={`relative inline-flex ${props.wrapClass ?? ""}`}>
      <input
        type="date"
        className={
          "peer w-full " +
          (props.fieldClass ?? DASHBOARD_FIELD) +
          (empty ? " [&:not(:focus)::-webkit-datetime-edit]:opacity-0" : "")
        }
        value={value}
        placeholder={placeholder}
        aria-label={placeholder}
        title={placeholder}
        onChange={(e) => onChange(e.target.value)}
      />
      {empty && (
        <span
          aria-hidden="true"
          className="pointer-events-none absolute inset-y-0 left-2 flex items-center text-[0.9em] text-gray-400 peer-focus:hidden"
        >
          {placeholder}
        </span>
      )}
    </span>
  );
}
