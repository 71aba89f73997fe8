// Notice timings and ids: each type's lifetime, persistent notices, closing by the button.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import ToastContainer from "./ToastContainer";
import { useToast } from "./useToast";

let api: ReturnType<typeof useToast>;

function Harness() {
  const value = useToast();
  useEffect(() => {
    api = value;
  });
  return <ToastContainer toasts={value.toasts} onRemove={value.removeToast} />;
}

beforeEach(() => {
  vi.useFakeTimers();
  render(<Harness />);
});

afterEach(() => {
  vi.useRealTimers();
});

const messages = () => screen.queryAllByText(/^note /).map((node) => node.textContent);

describe("notices", () => {
  it.each([
    ["showSuccess", "success", 3000],
    ["showError", "error", 5000],
    ["showInfo", "info", 3000],
    ["showWarning", "warning", 3000],
  ] as const)("%s raises a %s notice that stays %i ms", (method, type, lifetime) => {
    act(() => void api[method]("note a"));
    const notice = screen.getByText("note a").closest("[data-toast-type]");
    expect(notice).toHaveAttribute("data-toast-type", type);
    act(() => void vi.advanceTimersByTime(lifetime - 1));
    expect(messages()).toEqual(["note a"]);
    act(() => void vi.advanceTimersByTime(1));
    expect(messages()).toEqual([]);
  });

  it("shows notices oldest first, each removed by its own timer", () => {
    act(() => void api.showSuccess("note 1"));
    act(() => void vi.advanceTimersByTime(1000));
    act(() => void api.showError("note 2"));
    act(() => void api.showSuccess("note 3"));
    expect(messages()).toEqual(["note 1", "note 2", "note 3"]);
    act(() => void vi.advanceTimersByTime(2000));
    expect(messages()).toEqual(["note 2", "note 3"]);
    act(() => void vi.advanceTimersByTime(1000));
    expect(messages()).toEqual(["note 2"]);
    act(() => void vi.advanceTimersByTime(2000));
    expect(messages()).toEqual([]);
  });

  it.each([0, -5])("keeps a notice of duration %i until it is closed", (duration) => {
    act(() => void api.showToast("note kept", "warning", duration));
    act(() => void vi.advanceTimersByTime(60_000));
    expect(messages()).toEqual(["note kept"]);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(messages()).toEqual([]);
  });

  it("keeps the same stack element on the page before, during and after its notices", () => {
    const stack = screen.getByTestId("toast-stack");
    expect(stack).toBeEmptyDOMElement();
    act(() => void api.showSuccess("note s"));
    expect(screen.getByTestId("toast-stack")).toBe(stack);
    act(() => void vi.advanceTimersByTime(3000));
    expect(messages()).toEqual([]);
    expect(screen.getByTestId("toast-stack")).toBe(stack);
  });

  it("defaults to an info notice of 3000 ms", () => {
    act(() => void api.showToast("note default"));
    expect(screen.getByText("note default").closest("[data-toast-type]")).toHaveAttribute(
      "data-toast-type",
      "info",
    );
    act(() => void vi.advanceTimersByTime(3000));
    expect(messages()).toEqual([]);
  });

  it("closes a notice at once by its button; its timer later finds nothing", () => {
    act(() => void api.showSuccess("note x"));
    act(() => void api.showSuccess("note y"));
    fireEvent.click(screen.getAllByRole("button", { name: "Close" })[0]);
    expect(messages()).toEqual(["note y"]);
    act(() => void vi.advanceTimersByTime(3000));
    expect(messages()).toEqual([]);
  });

  it("gives every notice its own id, however many are raised at once", () => {
    const ids = new Set<string>();
    act(() => {
      for (let i = 0; i < 300; i++) ids.add(api.showToast(`note ${i}`, "info", 0));
    });
    expect(ids.size).toBe(300);
  });

  it("shows markup characters of a message literally", () => {
    act(() => void api.showSuccess("note <b>bold</b> & co"));
    expect(screen.getByText("note <b>bold</b> & co")).toBeInTheDocument();
  });
});
