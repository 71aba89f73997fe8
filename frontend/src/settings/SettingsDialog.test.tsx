// The settings dialog's tabs and language choice, and the first-time hint's close buttons.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import i18n from "i18next";
import { describe, expect, it, vi } from "vitest";
import { installFakeCore } from "../test/fakeCore";
import FirstTimeHintDialog from "./FirstTimeHintDialog";
import SettingsDialog from "./SettingsDialog";

function openGeneralTab() {
  render(<SettingsDialog isOpen onClose={() => undefined} />);
  fireEvent.click(screen.getByRole("tab", { name: "General" }));
}

describe("SettingsDialog", () => {
  it("draws nothing while closed", () => {
    render(<SettingsDialog isOpen={false} onClose={() => undefined} />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("reopens on the tab selected last", () => {
    const view = render(<SettingsDialog isOpen onClose={() => undefined} />);
    fireEvent.click(screen.getByRole("tab", { name: "General" }));
    view.rerender(<SettingsDialog isOpen={false} onClose={() => undefined} />);
    view.rerender(<SettingsDialog isOpen onClose={() => undefined} />);
    expect(screen.getByRole("tab", { name: "General" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByText("Language")).toBeInTheDocument();
  });

  it("relabels itself at once when 简体中文 is chosen, and stores the choice", async () => {
    openGeneralTab();
    fireEvent.click(screen.getByTitle("Change Language"));
    fireEvent.click(screen.getByText("简体中文"));
    await waitFor(() => expect(screen.getByRole("heading", { name: "设置" })).toBeInTheDocument());
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual(["AI 配置", "通用"]);
    expect(screen.getByTitle("Change Language")).toHaveTextContent("简体中文");
    expect(i18n.language).toBe("zh-CN");
    expect(window.localStorage.getItem("i18nextLng")).toBe("zh-CN");
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it.each([
    [
      "the layer outside the menu",
      () => fireEvent.click(screen.getByTestId("language-menu-backdrop")),
    ],
    ["the current language", () => fireEvent.click(screen.getAllByText("English")[1])],
  ])("closes the menu without a change on a click on %s", (_, click) => {
    const change = vi.spyOn(i18n, "changeLanguage");
    openGeneralTab();
    fireEvent.click(screen.getByTitle("Change Language"));
    expect(screen.getByRole("listbox")).toBeInTheDocument();
    click();
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(change).not.toHaveBeenCalled();
    expect(i18n.language).toBe("en");
    change.mockRestore();
  });

  it("closes the AI configuration dialog after a save and stays on the AI tab", async () => {
    installFakeCore({
      get_ai_configs: () => [
        {
          id: 1,
          platform: "openai",
          api_key: "sk",
          base_url: null,
          model: "gpt-3.5-turbo",
          temperature: 0.7,
          max_tokens: 2000,
          is_active: false,
        },
      ],
      update_ai_config: () => null,
    });
    render(<SettingsDialog isOpen onClose={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "AI Configuration" }));
    fireEvent.click(await screen.findByRole("button", { name: "Configure" }));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.getAllByRole("dialog")).toHaveLength(1));
    expect(screen.getByRole("tab", { name: "AI Configuration" })).toHaveAttribute(
      "aria-selected",
      "true",
    );
  });
});

describe("FirstTimeHintDialog", () => {
  it.each(["Close", "Got it"])("calls onClose from its %s button", (name) => {
    const onClose = vi.fn();
    render(<FirstTimeHintDialog isOpen onClose={onClose} />);
    expect(screen.getByText("💡 Tips")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
