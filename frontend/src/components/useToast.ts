// The page-wide notice list: one ordered list and its subscribers at module level, shared by
// every user of useToast. Each notice removes itself after its duration (0 or less: never).
import { useSyncExternalStore } from "react";

export type ToastType = "success" | "error" | "info" | "warning";

export interface Toast {
  id: string;
  message: string;
  type: ToastType;
  duration: number;
}

type Subscriber = () => void;

let toasts: Toast[] = [];
const subscribers = new Set<Subscriber>();
// A counter, not a random draw: two notices raised together can never share an id.
let lastId = 0;

// The list is replaced, never changed in place, so the current array is its own snapshot.
function publish(): void {
  for (const subscriber of [...subscribers]) subscriber();
}

function subscribe(subscriber: Subscriber): () => void {
  subscribers.add(subscriber);
  return () => subscribers.delete(subscriber);
}

const snapshot = () => toasts;

export function removeToast(id: string): void {
  const before = toasts.length;
  toasts = toasts.filter((toast) => toast.id !== id);
  if (toasts.length !== before) publish();
}

export function showToast(message: string, type: ToastType = "info", duration = 3000): string {
  lastId += 1;
  const id = lastId.toString(36);
  toasts = [...toasts, { id, message, type, duration }];
  publish();
  if (duration > 0) setTimeout(() => removeToast(id), duration);
  return id;
}

export const showSuccess = (message: string) => showToast(message, "success", 3000);
export const showError = (message: string) => showToast(message, "error", 5000);
export const showInfo = (message: string) => showToast(message, "info", 3000);
export const showWarning = (message: string) => showToast(message, "warning", 3000);

export function useToast() {
  // Subscribed while mounted; takes the current list at mount and after every change.
  const current = useSyncExternalStore(subscribe, snapshot, snapshot);
  return {
    toasts: current,
    removeToast,
    showToast,
    showSuccess,
    showError,
    showInfo,
    showWarning,
  };
}

/** Empties the list without notifying; for tests that start from a clean page. */
export function resetToastsForTests(): void {
  toasts = [];
}
