// The contents drawer from the keyboard: its handle is reached with Tab and toggles with Enter
// or Space, its entries open their chapter with Enter, Escape closes it and hands the focus
// back; and where it starts open.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { ReaderChapter } from "../core/types";
import TableOfContents from "./TableOfContents";
import TocDrawer, { contentsOpenAtStart } from "./TocDrawer";

const chapter = (id: number, title: string): ReaderChapter => ({
  id: String(id),
  title,
  content: "",
  renderMode: "",
});

function Drawer({ onChapterClick }: { onChapterClick: (index: number) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <TocDrawer isOpen={open} onOpen={() => setOpen(true)} onClose={() => setOpen(false)}>
        <TableOfContents
          chapters={[chapter(1, "Chapter 1"), chapter(2, "Chapter 2")]}
          activeChapterIndex={0}
          onChapterClick={onChapterClick}
        />
      </TocDrawer>
      <button type="button">After</button>
    </>
  );
}

const handle = () => screen.getByRole("button", { name: "Table of Contents" });

describe("contents drawer", () => {
  it.each(["{Enter}", " "])("opens and closes from its handle with %j", async (key) => {
    const user = userEvent.setup();
    render(<Drawer onChapterClick={vi.fn()} />);
    await user.tab();
    expect(handle()).toHaveFocus();
    expect(handle()).toHaveAttribute("aria-expanded", "false");
    await user.keyboard(key);
    expect(handle()).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByTestId("toc-drawer")).toHaveAttribute("data-open", "true");
    await user.keyboard(key);
    expect(handle()).toHaveAttribute("aria-expanded", "false");
    expect(handle()).toHaveFocus();
  });

  it("opens an entry's chapter with Enter; Escape closes and hands the focus back", async () => {
    const user = userEvent.setup();
    const onChapterClick = vi.fn();
    render(<Drawer onChapterClick={onChapterClick} />);
    await user.click(handle());
    await user.tab();
    await user.tab();
    expect(screen.getByRole("button", { name: "Chapter 2" })).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(onChapterClick).toHaveBeenCalledWith(1);
    await user.keyboard("{Escape}");
    expect(handle()).toHaveAttribute("aria-expanded", "false");
    expect(handle()).toHaveFocus();
  });

  it.each([
    [1400, true],
    [1280, true],
    [1024, false],
    [800, false],
  ])("in a window %i px wide starts open: %s", (width, open) => {
    expect(contentsOpenAtStart(width)).toBe(open);
  });
});
