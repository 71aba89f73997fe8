// The AI configuration dialog's input rules and saving, against a fake core.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readMaxTokens, readTemperature } from "./configInput";
import type { AIConfig } from "../core/types";
import { deferred, installFakeCore } from "../test/fakeCore";
import AiConfigDialog from "./AiConfigDialog";

const stored = (overrides: Partial<AIConfig> & Pick<AIConfig, "id" | "platform">): AIConfig => ({
  api_key: null,
  base_url: null,
  model: "m",
  temperature: 0.7,
  max_tokens: 2000,
  is_active: false,
  ...overrides,
});

function aiCore(configs: AIConfig[]) {
  let list = configs.map((c) => ({ ...c }));
  const core = installFakeCore({
    get_ai_configs: () => list.map((c) => ({ ...c })),
    update_ai_config: ({ config }) => {
      const next = config;
      list = list.map((c) =>
        c.id === next.id
          ? { ...next, platform: c.platform }
          : { ...c, is_active: next.is_active ? false : c.is_active },
      );
      return null;
    },
  });
  return core;
}

const BUILT_IN = [
  stored({ id: 2, platform: "anthropic", model: "claude-3-sonnet-20240229" }),
  stored({ id: 3, platform: "google", model: "gemini-pro", api_key: "g-key", is_active: true }),
  stored({ id: 1, platform: "openai", model: "gpt-3.5-turbo" }),
  stored({ id: 4, platform: "openai-cn", model: "gpt-3.5-turbo" }),
];

const card = (platform: string) => screen.getByTestId(`ai-config-${platform}`);

async function openDialog(configs = BUILT_IN, onSuccess = vi.fn()) {
  const core = aiCore(configs);
  const view = render(<AiConfigDialog isOpen onClose={() => undefined} onSuccess={onSuccess} />);
  await waitFor(() => expect(screen.getAllByTestId(/^ai-config-/)).toHaveLength(configs.length));
  return { core, view, onSuccess };
}

async function configure(platform: string) {
  fireEvent.click(within(card(platform)).getByRole("button", { name: "Configure" }));
  return {
    key: within(card(platform)).getByPlaceholderText<HTMLInputElement>("Enter API Key"),
    base: within(card(platform)).getByLabelText<HTMLInputElement>("Base URL"),
    model: within(card(platform)).getByLabelText<HTMLInputElement>("Model"),
    temperature: within(card(platform)).getByLabelText<HTMLInputElement>("Temperature (0-2)"),
    tokens: within(card(platform)).getByLabelText<HTMLInputElement>("Max Tokens"),
    active: within(card(platform)).getByLabelText<HTMLInputElement>("Activate this configuration"),
  };
}

const save = async () => {
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
};

afterEach(() => vi.restoreAllMocks());

describe("number fields", () => {
  it.each([
    ["0", 0],
    ["", 0.7],
    ["0.5", 0.5],
    ["2", 2],
    [" 1.25 ", 1.25],
    ["3", null],
    ["-1", null],
    ["0.7.5", null],
    ["abc", null],
  ])("temperature %j reads as %s", (text, value) => expect(readTemperature(text)).toBe(value));

  it.each([
    ["", 2000],
    ["500", 500],
    ["100", 100],
    ["8000", 8000],
    ["0", null],
    ["50", null],
    ["8001", null],
    ["12.7", null],
    ["2000500", null],
  ])("token limit %j reads as %s", (text, value) => expect(readMaxTokens(text)).toBe(value));
});

describe("AiConfigDialog", () => {
  it("lists the configurations in the order received with their state", async () => {
    await openDialog();
    expect(screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual([
      "Anthropic (Claude)",
      "Google (Gemini)",
      "OpenAI (GPT)",
      "OpenAI (China)",
    ]);
    expect(within(card("google")).getByText("Currently Active")).toBeInTheDocument();
    expect(within(card("google")).getByText("Configured")).toBeInTheDocument();
    expect(within(card("openai")).getByText("Not Configured")).toBeInTheDocument();
    expect(screen.getAllByText("Currently Active")).toHaveLength(1);
  });

  it("reloads the list every time it opens", async () => {
    const { core, view } = await openDialog();
    view.rerender(
      <AiConfigDialog isOpen={false} onClose={() => undefined} onSuccess={() => undefined} />,
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    view.rerender(<AiConfigDialog isOpen onClose={() => undefined} onSuccess={() => undefined} />);
    await waitFor(() => expect(core.callsOf("get_ai_configs")).toHaveLength(2));
  });

  it("sends the shown default address as null when left untouched or emptied", async () => {
    const { core, onSuccess } = await openDialog();
    const form = await configure("anthropic");
    expect(form.base.value).toBe("https://api.anthropic.com");
    fireEvent.change(form.key, { target: { value: "k " } });
    fireEvent.change(form.base, { target: { value: "" } });
    expect(form.base.value).toBe("https://api.anthropic.com");
    await save();
    expect(core.callsOf("update_ai_config")).toEqual([
      {
        config: {
          id: 2,
          platform: "anthropic",
          api_key: "k ",
          base_url: null,
          model: "claude-3-sonnet-20240229",
          temperature: 0.7,
          max_tokens: 2000,
          is_active: false,
        },
      },
    ]);
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(core.callsOf("get_ai_configs")).toHaveLength(2);
  });

  it.each([
    ["temperature", "0", "temperature", 0],
    ["temperature", "", "temperature", 0.7],
    ["temperature", "0.5", "temperature", 0.5],
    ["tokens", "", "max_tokens", 2000],
    ["tokens", "500", "max_tokens", 500],
  ] as const)("%s typed as %j shows it and sends %s = %d", async (field, typed, key, sent) => {
    const { core } = await openDialog();
    const form = await configure("openai");
    fireEvent.change(form.key, { target: { value: "sk" } });
    fireEvent.change(form[field], { target: { value: typed } });
    expect(form[field].value).toBe(typed);
    await save();
    expect(core.callsOf("update_ai_config")[0].config[key]).toBe(sent);
  });

  it.each([
    ["temperature", "2.5", "Temperature must be a number from 0 to 2"],
    ["tokens", "50", "Max Tokens must be a whole number from 100 to 8000"],
    ["tokens", "0", "Max Tokens must be a whole number from 100 to 8000"],
  ] as const)("refuses %s %j with a clear text and saves nothing", async (field, typed, text) => {
    const { core } = await openDialog();
    const form = await configure("openai");
    fireEvent.change(form.key, { target: { value: "sk" } });
    fireEvent.change(form[field], { target: { value: typed } });
    expect(form[field].value).toBe(typed);
    expect(within(card("openai")).getByRole("alert")).toHaveTextContent(text);
    await save();
    expect(core.callsOf("update_ai_config")).toEqual([]);
  });

  it("sends an edited address and an emptied model as typed", async () => {
    const { core } = await openDialog();
    const form = await configure("openai-cn");
    fireEvent.change(form.key, { target: { value: "sk" } });
    fireEvent.change(form.base, { target: { value: "https://api.openai.com/v1/proxy" } });
    fireEvent.change(form.model, { target: { value: "" } });
    await save();
    const config = core.callsOf("update_ai_config")[0].config;
    expect([config.base_url, config.model]).toEqual(["https://api.openai.com/v1/proxy", ""]);
  });

  it.each([null, "", "   "])("refuses the key %j with an alert and sends nothing", async (key) => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { core } = await openDialog([stored({ id: 1, platform: "openai", api_key: key })]);
    await configure("openai");
    await save();
    expect(alert).toHaveBeenCalledWith("Please enter API Key");
    expect(core.callsOf("update_ai_config")).toEqual([]);
    expect(screen.getByRole("button", { name: "Save" })).toBeInTheDocument();
  });

  it("marks only the saved configuration active after ticking its box", async () => {
    await openDialog();
    const form = await configure("openai");
    fireEvent.change(form.key, { target: { value: "sk" } });
    fireEvent.click(form.active);
    await save();
    await waitFor(() =>
      expect(within(card("openai")).getByText("Currently Active")).toBeInTheDocument(),
    );
    expect(screen.getAllByText("Currently Active")).toHaveLength(1);
  });

  it("offers Configure only while nothing is edited; Cancel discards the edit", async () => {
    const { core } = await openDialog();
    const form = await configure("google");
    expect(screen.queryAllByRole("button", { name: "Configure" })).toHaveLength(0);
    fireEvent.change(form.model, { target: { value: "changed" } });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getAllByRole("button", { name: "Configure" })).toHaveLength(4);
    await configure("google");
    expect(within(card("google")).getByLabelText<HTMLInputElement>("Model").value).toBe(
      "gemini-pro",
    );
    expect(core.callsOf("update_ai_config")).toEqual([]);
  });

  it("masks the key until its eye button is pressed", async () => {
    await openDialog();
    const form = await configure("google");
    expect(form.key.type).toBe("password");
    fireEvent.click(within(card("google")).getByRole("button", { name: "Show API Key" }));
    expect(form.key.type).toBe("text");
  });

  it("shows an unknown platform by its own text with the generic placeholders", async () => {
    await openDialog([stored({ id: 9, platform: "mistral", model: "" })]);
    const form = await configure("mistral");
    expect(screen.getByRole("heading", { level: 3 })).toHaveTextContent("mistral");
    expect([form.base.placeholder, form.base.value, form.model.placeholder]).toEqual([
      "Base URL",
      "",
      "Model",
    ]);
  });

  it("keeps the form and alerts the core's text when saving fails", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    installFakeCore({
      get_ai_configs: () => BUILT_IN,
      update_ai_config: () => {
        throw "更新 AI 配置失败: database is locked";
      },
    });
    const onSuccess = vi.fn();
    render(<AiConfigDialog isOpen onClose={() => undefined} onSuccess={onSuccess} />);
    await waitFor(() => expect(screen.getAllByTestId(/^ai-config-/)).toHaveLength(4));
    const form = await configure("openai");
    fireEvent.change(form.key, { target: { value: "sk" } });
    await save();
    expect(alert).toHaveBeenCalledWith(
      "Failed to save configuration: 更新 AI 配置失败: database is locked",
    );
    expect(form.key.value).toBe("sk");
    expect(screen.getByRole("button", { name: "Save" })).toBeEnabled();
    expect(onSuccess).not.toHaveBeenCalled();
  });

  it("alerts when the list cannot be loaded", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    installFakeCore({
      get_ai_configs: () => {
        throw "unable to open database file";
      },
    });
    render(<AiConfigDialog isOpen onClose={() => undefined} onSuccess={() => undefined} />);
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Failed to load configuration"));
    expect(console.error).toHaveBeenCalledWith(
      "Failed to load AI configuration",
      "unable to open database file",
    );
  });

  it("drops a list that answers after a newer request was sent", async () => {
    const older = deferred<AIConfig[]>();
    let calls = 0;
    installFakeCore({
      get_ai_configs: () => (++calls === 1 ? older.promise : [BUILT_IN[0]]),
    });
    const view = render(
      <AiConfigDialog isOpen onClose={() => undefined} onSuccess={() => undefined} />,
    );
    view.rerender(
      <AiConfigDialog isOpen={false} onClose={() => undefined} onSuccess={() => undefined} />,
    );
    view.rerender(<AiConfigDialog isOpen onClose={() => undefined} onSuccess={() => undefined} />);
    await waitFor(() => expect(screen.getAllByTestId(/^ai-config-/)).toHaveLength(1));
    await act(async () => older.resolve(BUILT_IN));
    expect(screen.getAllByTestId(/^ai-config-/)).toHaveLength(1);
  });
});
