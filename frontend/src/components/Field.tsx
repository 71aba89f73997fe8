// A caption over a form control: the label that holds its field (the default), a label named
// for a field beside it (`htmlFor`, when the field has a button of its own), or the caption of
// a group of controls that no one label can name (`group`).
import type { ReactNode } from "react";

interface FieldProps {
  label: ReactNode;
  /** The caption's colour: the fixed light scheme's grey, or the theme's main or muted text. */
  tone: "light" | "primary" | "muted";
  htmlFor?: string;
  group?: boolean;
  children: ReactNode;
}

const TONES = { light: "text-gray-700", primary: "text-primary", muted: "text-muted" };

export default function Field({ label, tone, htmlFor, group = false, children }: FieldProps) {
  const caption = `mb-1 block text-sm font-medium ${TONES[tone]}`;
  if (group) {
    return (
      <div>
        <span className={caption}>{label}</span>
        {children}
      </div>
    );
  }
  if (htmlFor !== undefined) {
    return (
      <div>
        <label htmlFor={htmlFor} className={caption}>
          {label}
        </label>
        {children}
      </div>
    );
  }
  return (
    <label className="block">
      <span className={caption}>{label}</span>
      {children}
    </label>
  );
}
