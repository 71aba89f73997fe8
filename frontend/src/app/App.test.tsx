// The root component: light theme at start, the theme button, and F11 through the shell's
// window commands.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import App from "./App";
import { installFakeCore } from "../test/fakeCore";

function appCore(fullscreen: { value: boolean }, fail = false) {
  return installFakeCore({
    get_books: () => [],
    get_categories: () => [],
    get_tags: () => [],
    "plugin:window|is_fullscreen": () => {
      if (fail) throw "Command plugin:window|is_fullscreen not allowed by ACL";
      return fullscreen.value;
    },
    "plugin:window|set_fullscreen": ({ value }) => {
      fullscreen.value = value;
      return null;
    },
  });
}

describe("App", () => {
  it("starts light and flips the theme with the floating button", () => {
    appCore({ value: false });
    render(<App />);
    expect(document.body.style.getPropertyValue("background-color")).toBe("rgb(245, 241, 232)");
    expect(document.body.style.getPropertyPriority("background-color")).toBe("important");
    fireEvent.click(screen.getByRole("button", { name: "Switch to Dark Mode" }));
    expect(document.body.style.getPropertyValue("background-color")).toBe("rgb(45, 37, 32)");
    expect(screen.getByRole("button", { name: "Switch to Light Mode" })).toBeInTheDocument();
  });

  it("toggles full screen once per F11 press, even for two quick presses", async () => {
    const state = { value: false };
    const core = appCore(state);
    render(<App />);
    const press = () => fireEvent.keyDown(window, { key: "F11" });
    press();
    press();
    await waitFor(() => expect(core.callsOf("plugin:window|set_fullscreen")).toHaveLength(2));
    expect(core.callsOf("plugin:window|set_fullscreen")).toEqual([
      { label: "main", value: true },
      { label: "main", value: false },
    ]);
    expect(core.callsOf("plugin:window|is_fullscreen")[0]).toEqual({ label: "main" });
  });

  it("writes a refused full-screen request to the console", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const core = appCore({ value: false }, true);
    render(<App />);
    await act(async () => void fireEvent.keyDown(window, { key: "F11" }));
    await waitFor(() =>
      expect(logged).toHaveBeenCalledWith(
        "Fullscreen API error:",
        "Command plugin:window|is_fullscreen not allowed by ACL",
      ),
    );
    expect(core.callsOf("plugin:window|set_fullscreen")).toEqual([]);
    logged.mockRestore();
  });
});
