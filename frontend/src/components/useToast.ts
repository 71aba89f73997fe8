// The page-wide notice list: one ordered list and its subscribers at module level, shared by
// every user of useToast. Each notice removes itself after its duration (0 or less: never); a
// notice changed in place (updateToast) counts its duration again from the change.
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
const timers = new Map<string, ReturnType<typeof setTimeout>>();

// The list is replaced, never changed in place, so the current array is its own snapshot.
function publish(): void {
  for (const subscriber of [...subscribers]) subscriber();
}

function subscribe(subscriber: Subscriber): () => void {
  subscribers.add(subscriber);
  return () => subscribers.delete(subscriber);
}

const snapshot = () => toasts;

function expireAfter(id: string, duration: number): void {
  clearTimeout(timers.get(id));
  timers.delete(id);
  if (duration > 0)
    timers.set(
      id,
      setTimeout(() => removeToast(id), duration),
    );
}

export function removeToast(id: string): void {
  clearTimeout(timers.get(id));
  timers.delete(id);
  const before = toasts.length;
  toasts = toasts.filter((toast) => toast.id !== id);
  if (toasts.length !== before) publish();
}

export function showToast(message: string, type: ToastType = "info", duration = 3000): string {
  lastId += 1;
  const id = lastId.toString(36);
  toasts = [...toasts, { id, message, type, duration }];
  publish();
  expireAfter(id, duration);
  return id;
}

/** Changes a shown notice where it stands; false when it is gone (closed or expired). */
export function updateToast(id: string, message: string, type: ToastType, duration: number) {
  if (!toasts.some((toast) => toast.id === id)) return false;
  toasts = toasts.map((toast) => (toast.id === id ? { id, message, type, duration } : toast));
  publish();
  expireAfter(id, duration);
  return true;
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
  for (const timer of timers.values()) clearTimeout(timer);
  timers.clear();
  toasts = [];
}
