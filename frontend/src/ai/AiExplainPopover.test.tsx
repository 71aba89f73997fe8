// The explanation popover against a fake core: its request and when it asks again, the
// waiting line, the core's error text and the answer.
import { act, fireEvent, render, screen } from "@testing-library/react";
import i18n from "i18next";
import { describe, expect, it, vi } from "vitest";
import { deferred, installFakeCore } from "../test/fakeCore";
import AiExplainPopover, { type AiExplainPopoverProps } from "./AiExplainPopover";

const props: AiExplainPopoverProps = {
  selectedText: "ephemeral",
  position: { x: 100, y: 100 },
  bookId: 4,
  chapterIndex: 2,
  onClose: () => undefined,
};

describe("AI explanation popover", () => {
  it("waits, then shows the answer with its line breaks", async () => {
    const answer = deferred<string>();
    installFakeCore({ explain_text: () => answer.promise });
    render(<AiExplainPopover {...props} />);
    expect(screen.getByText("AI 释义")).toBeInTheDocument();
    expect(screen.getByText("AI 正在思考...")).toBeInTheDocument();
    await act(async () => answer.resolve("short-lived\nsecond line"));
    expect(screen.queryByText("AI 正在思考...")).toBeNull();
    expect(screen.getByTestId("ai-explain-answer").textContent).toBe("short-lived\nsecond line");
  });

  it("shows the core's error text under the translated heading", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    installFakeCore({
      explain_text: () => {
        throw "未找到激活的 AI 配置";
      },
    });
    render(<AiExplainPopover {...props} />);
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Explanation Failed未找到激活的 AI 配置");
    expect(console.error).toHaveBeenCalledWith("AI explanation failed", "未找到激活的 AI 配置");
  });

  it("asks again for a new chapter and a new language, not for a new place", async () => {
    const core = installFakeCore({ explain_text: ({ chapterIndex }) => `answer ${chapterIndex}` });
    const view = render(<AiExplainPopover {...props} />);
    await act(async () => undefined);
    view.rerender(<AiExplainPopover {...props} position={{ x: 300, y: 300 }} />);
    view.rerender(<AiExplainPopover {...props} chapterIndex={3} />);
    await act(async () => undefined);
    expect(screen.getByText("answer 3")).toBeInTheDocument();
    await act(async () => {
      await i18n.changeLanguage("zh-CN");
    });
    expect(core.callsOf("explain_text")).toEqual([
      { selectedText: "ephemeral", bookId: 4, chapterIndex: 2 },
      { selectedText: "ephemeral", bookId: 4, chapterIndex: 3 },
      { selectedText: "ephemeral", bookId: 4, chapterIndex: 3 },
    ]);
  });

  it("drops the answer of a request that a newer one superseded", async () => {
    const first = deferred<string>();
    installFakeCore({
      explain_text: ({ selectedText }) => (selectedText === "old" ? first.promise : "new answer"),
    });
    const view = render(<AiExplainPopover {...props} selectedText="old" />);
    view.rerender(<AiExplainPopover {...props} selectedText="new" />);
    await act(async () => undefined);
    await act(async () => first.resolve("old answer"));
    expect(screen.getByTestId("ai-explain-answer")).toHaveTextContent("new answer");
  });

  it("keeps its clicks to itself and closes only by its button", async () => {
    installFakeCore({ explain_text: () => "x" });
    const onClose = vi.fn();
    const outside = vi.fn();
    document.addEventListener("click", outside);
    render(<AiExplainPopover {...props} onClose={onClose} />);
    fireEvent.click(screen.getByText('"ephemeral"'));
    expect(outside).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    document.removeEventListener("click", outside);
  });
});
