// The chapter view in the page: marks and their clicks, book links and forms, the selection
// style element, the selection toolbar, the Markdown path and the scroll handle.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeAll, describe, expect, it, onTestFinished, vi } from "vitest";
import type { Note, ReaderChapter } from "../core/types";
import { installFakeCore } from "../test/fakeCore";
import ReaderContent, { type ReaderContentProps } from "./ReaderContent";
import type { ReaderHandle } from "./useReader";

const chapter = (content: string, renderMode = "html", title = "Chapter 1"): ReaderChapter => ({
  id: "1",
  title,
  content,
  renderMode,
});

const note = (id: number, text: string, type = "highlight"): Note => ({
  id,
  title: text,
  content: null,
  category_id: null,
  category_name: null,
  book_id: 1,
  chapter_index: 0,
  highlighted_text: text,
  annotation_type: type,
  tags: [],
  created_at: "2026-01-01 00:00:00",
  updated_at: "2026-01-01 00:00:00",
  deleted_at: null,
});

function show(props: Partial<ReaderContentProps> & { chapter: ReaderChapter }) {
  return render(<ReaderContent bookId={1} chapterIndex={0} {...props} />);
}

beforeAll(() => {
  // jsdom lays nothing out; a selection's box is a fixed rectangle here.
  Range.prototype.getBoundingClientRect = () =>
    ({ left: 100, top: 200, width: 80, height: 20, right: 180, bottom: 220 }) as DOMRect;
});

afterEach(() => {
  vi.useRealTimers();
  window.getSelection()?.removeAllRanges();
});

describe("note marks in the page", () => {
  it("reports the inner note for its words and the outer note for the rest", () => {
    const onNoteClick = vi.fn();
    show({
      chapter: chapter("<p>the quick fox runs</p>"),
      notes: [note(2, "quick"), note(1, "quick fox")],
      onNoteClick,
    });
    const [outer, inner] = screen.getByTestId("chapter-html").querySelectorAll("[data-note-id]");
    fireEvent.click(inner);
    fireEvent.click(outer);
    expect(onNoteClick.mock.calls).toEqual([[2], [1]]);
  });

  it("rebuilds the body only when the marked markup changes", () => {
    const view = show({ chapter: chapter("<p>a word</p>"), notes: [note(1, "word")] });
    const body = screen.getByTestId("chapter-html").firstChild;
    view.rerender(
      <ReaderContent
        bookId={1}
        chapterIndex={0}
        chapter={chapter("<p>a word</p>")}
        notes={[note(1, "word")]}
        onNoteClick={() => undefined}
      />,
    );
    expect(screen.getByTestId("chapter-html").firstChild).toBe(body);
  });

  it("adds a new note's mark where its passage stands and leaves the rest of the chapter", () => {
    const content = "<p>Emma took tea.</p><p>Harriet took cake.</p><p>Tea again.</p>";
    const view = show({ chapter: chapter(content), notes: [note(1, "tea")] });
    const html = screen.getByTestId("chapter-html");
    const second = html.querySelectorAll("p")[1];
    const observer = new MutationObserver(() => undefined);
    observer.observe(html, { subtree: true, childList: true, attributes: true });
    view.rerender(
      <ReaderContent
        bookId={1}
        chapterIndex={0}
        chapter={chapter(content)}
        notes={[note(2, "cake"), note(1, "tea")]}
      />,
    );
    const changed = new Set(observer.takeRecords().map((record) => record.target));
    observer.disconnect();
    expect([...changed]).toEqual([second]);
    expect([...html.querySelectorAll("[data-note-id]")].map((mark) => mark.textContent)).toEqual([
      "tea",
      "cake",
    ]);
  });
});

describe("book content cannot take the application away", () => {
  it("cancels links to other places and scrolls to a place in the chapter", () => {
    show({
      chapter: chapter(
        '<p><a href="ch2.xhtml">next</a> <a href="https://example.invalid/">web</a> <a href="#notes">notes</a></p><h2 id="notes">Notes</h2>',
      ),
    });
    const area = screen.getByTestId("chapter-area");
    // The book's ids live in its own namespace, and so do its links to them.
    const target = document.getElementById("user-content-notes")!;
    target.getBoundingClientRect = () => ({ top: 640 }) as DOMRect;
    for (const name of ["next", "web", "notes"]) {
      const link = screen.getByText(name);
      expect(fireEvent.click(link), name).toBe(false);
    }
    expect(area.scrollTop).toBe(640);
  });

  it("cancels a form submission", () => {
    show({
      chapter: chapter(
        '<form action="https://example.invalid/"><input name="q"><button>Go</button></form>',
      ),
    });
    const form = screen.getByTestId("chapter-html").querySelector("form")!;
    expect(fireEvent.submit(form)).toBe(false);
  });

  it("finds its selection style element by reference, not by an id the book may carry", () => {
    const view = show({
      chapter: chapter('<p id="reader-selection-style">Book text</p>'),
      theme: "dark",
    });
    expect(screen.getByText("Book text")).toBeInTheDocument();
    const styles = [...document.head.querySelectorAll("style")].filter((s) =>
      s.textContent?.includes("::selection"),
    );
    expect(styles).toHaveLength(1);
    expect(styles[0].textContent).toContain("rgba(59, 130, 246, 0.5)");
    view.rerender(
      <ReaderContent
        chapter={chapter('<p id="reader-selection-style">Book text</p>')}
        theme="light"
      />,
    );
    expect(styles[0].textContent).toContain("rgba(59, 130, 246, 0.3)");
    expect(screen.getByText("Book text")).toBeInTheDocument();
  });
});

describe("selection toolbar", () => {
  function select(element: Node, start = 0, end?: number) {
    const text = element.firstChild ?? element;
    const range = document.createRange();
    range.setStart(text, start);
    range.setEnd(text, end ?? (text.textContent ?? "").length);
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
    fireEvent.mouseUp(document);
    act(() => {
      vi.advanceTimersByTime(150);
    });
  }
  const toolbar = () => screen.queryByTestId("selection-toolbar");
  const buttons = () => [...toolbar()!.querySelectorAll("button")].map((b) => b.title);

  it("offers the actions over a selection and hands on the trimmed text", () => {
    vi.useFakeTimers();
    const onAnnotate = vi.fn();
    show({ chapter: chapter("<p>  a chosen passage  </p>"), onAnnotate });
    select(screen.getByText(/chosen/));
    expect(buttons()).toEqual(["Highlight", "Annotation", "Explain", "Create Note", "Cancel"]);
    expect(toolbar()).toHaveStyle({ left: "140px", top: "140px" });
    fireEvent.click(screen.getByTitle("Highlight"));
    expect(onAnnotate).toHaveBeenCalledWith("a chosen passage", "highlight");
    expect(toolbar()).toBeNull();
  });

  it("offers only explain and cancel in reading mode", () => {
    vi.useFakeTimers();
    show({ chapter: chapter("<p>words</p>"), isReadingMode: true });
    select(screen.getByText("words"));
    expect(buttons()).toEqual(["Explain", "Cancel"]);
  });

  it("leaves the toolbar when highlight has nowhere to go", () => {
    vi.useFakeTimers();
    show({ chapter: chapter("<p>words</p>") });
    select(screen.getByText("words"));
    fireEvent.click(screen.getByTitle("Highlight"));
    expect(toolbar()).not.toBeNull();
  });

  it("offers nothing for whitespace or for a selection outside the chapter", () => {
    vi.useFakeTimers();
    show({ chapter: chapter("<p>a  b</p>") });
    select(screen.getByText("a b", { normalizer: (s) => s.replace(/\s+/g, " ") }), 1, 3);
    expect(toolbar()).toBeNull();
    const outside = document.createElement("p");
    outside.textContent = "side panel";
    document.body.appendChild(outside);
    select(outside);
    expect(toolbar()).toBeNull();
    outside.remove();
  });

  it.each(["Cancel", "Highlight"])(
    "%s at once leaves no selection to come back and no toolbar after a click",
    (action) => {
      vi.useFakeTimers();
      show({ chapter: chapter("<p>first passage</p><p>second one</p>"), onAnnotate: vi.fn() });
      select(screen.getByText("first passage"));
      fireEvent.click(screen.getByTitle(action));
      act(() => {
        vi.advanceTimersByTime(100);
      });
      expect(window.getSelection()!.toString()).toBe("");
      // A click elsewhere in the chapter (as the next drag begins) finds nothing to show.
      fireEvent.mouseUp(document);
      act(() => {
        vi.advanceTimersByTime(300);
      });
      expect(toolbar()).toBeNull();
    },
  );

  it("opens the explanation with the selected text", async () => {
    vi.useFakeTimers();
    const core = installFakeCore({ explain_text: () => "an answer" });
    show({ chapter: chapter("<p>hard word</p>"), chapterIndex: 3 });
    select(screen.getByText("hard word"));
    fireEvent.click(screen.getByTitle("Explain"));
    expect(screen.getByTestId("ai-explain-popover")).toHaveTextContent('"hard word"');
    await act(async () => undefined);
    expect(core.callsOf("explain_text")).toEqual([
      { selectedText: "hard word", bookId: 1, chapterIndex: 3 },
    ]);
  });
});

describe("Markdown book", () => {
  it("renders the whole document with heading ids, no marks and no next-chapter button", () => {
    show({
      chapter: chapter("# Part One\n\nsome word\n\n## Two <b>x</b>", "markdown"),
      notes: [note(1, "word")],
      hasNextChapter: true,
      onNextChapter: () => undefined,
    });
    expect(document.getElementById("heading-part-one")).toHaveTextContent("Part One");
    expect(screen.getByText("Two <b>x</b>")).toBeInTheDocument();
    expect(document.querySelector("[data-note-id]")).toBeNull();
    expect(screen.queryByRole("button", { name: "Next Chapter" })).toBeNull();
  });

  it("loads no remote image and shows its alternative text instead", () => {
    show({
      chapter: chapter("![badge](https://example.invalid/b.svg) ![local](cover.png)", "markdown"),
    });
    expect(screen.getByText("badge").tagName).toBe("SPAN");
    expect(screen.getAllByRole("img").map((image) => image.getAttribute("src"))).toEqual([
      "cover.png",
    ]);
  });
});

describe("chapter area", () => {
  it("answers and sets its scroll offset through the handle", () => {
    const ref = createRef<ReaderHandle>();
    show({ chapter: chapter("<p>x</p>"), ref });
    ref.current!.setScrollPosition(420);
    expect(screen.getByTestId("chapter-area").scrollTop).toBe(420);
    expect(ref.current!.getScrollPosition()).toBe(420);
  });

  it("offers the next chapter only when there is one", () => {
    const onNextChapter = vi.fn();
    const view = show({ chapter: chapter("<p>x</p>"), hasNextChapter: true, onNextChapter });
    fireEvent.click(screen.getByRole("button", { name: "Next Chapter" }));
    expect(onNextChapter).toHaveBeenCalledTimes(1);
    view.rerender(
      <ReaderContent
        chapter={chapter("<p>x</p>")}
        hasNextChapter={false}
        onNextChapter={onNextChapter}
      />,
    );
    expect(screen.queryByRole("button", { name: "Next Chapter" })).toBeNull();
  });
});

describe("a long chapter", () => {
  const long = () =>
    chapter(
      Array.from(
        { length: 200 },
        (_, p) =>
          `<p>${Array.from({ length: 40 }, (_, w) => `<span>w${p * 40 + w}</span>`).join(" ")}</p>`,
      ).join("") + "<p>the last passage</p>",
    );

  it("is built in slices, then holds every mark, and a jump waits for its mark", async () => {
    const onNoteClick = vi.fn();
    const scrolled = vi.fn();
    const scrollIntoView = Element.prototype.scrollIntoView;
    Element.prototype.scrollIntoView = scrolled;
    onTestFinished(() => {
      Element.prototype.scrollIntoView = scrollIntoView;
    });
    show({ chapter: long(), notes: [note(7, "last passage")], onNoteClick, jumpToNoteId: 7 });
    const html = screen.getByTestId("chapter-html");
    expect(html).toHaveAttribute("data-chapter-building");
    expect(html).toHaveTextContent(/^w0 w1/);
    await waitFor(() => expect(html).not.toHaveAttribute("data-chapter-building"), {
      timeout: 15_000,
    });
    expect(html.querySelectorAll("span")).toHaveLength(8001);
    const mark = html.querySelector('[data-note-id="7"]')!;
    expect(mark).toHaveTextContent("last passage");
    await waitFor(() => expect(scrolled).toHaveBeenCalled());
    expect(scrolled.mock.contexts[0]).toBe(mark);
    fireEvent.click(mark);
    expect(onNoteClick).toHaveBeenCalledWith(7);
  });
});
