// The two things a note in the trash can have done to it, as the trash panel's buttons show
// them: on each entry (an icon in the command's tint) and in the bar of the ticked ones (the
// icon and a label on the command's fill).
import { RotateCcw, X, type LucideIcon } from "lucide-react";
import type { TrashCommand } from "./trashActions";

export interface TrashButton {
  command: TrashCommand;
  icon: LucideIcon;
  /** The entry's button: its title key and its colours. */
  label: string;
  tint: string;
  /** The selection bar's button: its label key and its colours. */
  batchLabel: string;
  fill: string;
}

export const TRASH_BUTTONS: TrashButton[] = [
  {
    command: "restore_note",
    icon: RotateCcw,
    label: "notes.restore",
    tint: "text-blue-400 hover:bg-blue-950",
    batchLabel: "notes.batchRestore",
    fill: "bg-blue-600 hover:bg-blue-700",
  },
  {
    command: "permanently_delete_note",
    icon: X,
    label: "notes.permanentDelete",
    tint: "text-red-400 hover:bg-red-950",
    batchLabel: "notes.batchDelete",
    fill: "bg-red-600 hover:bg-red-700",
  },
];
