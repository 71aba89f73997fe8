// A book card is a control: reached with Tab, opened with Enter or Space as with a click; the
// core's stored names for an unknown author or title read in the interface's language.
import { render, screen } from "@testing-library/react";
import i18n from "i18next";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { LibraryBook } from "../core/types";
import BookCard from "./BookCard";

const book: LibraryBook = {
  id: 3,
  title: "Emma",
  author: "Jane Austen",
  coverColor: "linear-gradient(to bottom right, #15803D, #14532D)",
  coverImage: null,
  progress: 40,
  chapters: [],
};

function renderCard(shown: LibraryBook = book) {
  const onClick = vi.fn();
  render(
    <>
      <button type="button">before</button>
      <BookCard book={shown} onClick={onClick} />
    </>,
  );
  return onClick;
}

describe("BookCard", () => {
  it("is reached with Tab after the control before it and names its book", async () => {
    renderCard();
    const user = userEvent.setup();
    await user.tab();
    await user.tab();
    expect(screen.getByRole("button", { name: "Emma, Jane Austen, 40% Read" })).toHaveFocus();
  });

  it.each([
    ["Enter", "{Enter}", 1],
    ["Space", " ", 1],
    ["a letter", "e", 0],
    ["Escape", "{Escape}", 0],
  ])("opens the book on %s: %i call(s)", async (_, keys, calls) => {
    const onClick = renderCard();
    const user = userEvent.setup();
    screen.getByTestId("book-card").focus();
    await user.keyboard(keys);
    expect(onClick).toHaveBeenCalledTimes(calls);
    if (calls) expect(onClick).toHaveBeenCalledWith(book);
  });

  it("opens the book on a click", async () => {
    const onClick = renderCard();
    await userEvent.setup().click(screen.getByText("Jane Austen"));
    expect(onClick).toHaveBeenCalledWith(book);
  });

  it.each([
    ["en", "未知书籍", "未知作者", "Untitled book, Unknown author, 40% Read"],
    ["zh-CN", "未知书籍", "未知作者", "未知书籍, 未知作者, 40% Read"],
    ["en", "未知的书", "未知作者们", "未知的书, 未知作者们, 40% Read"],
  ])("in %s shows the stored names %s / %s as %j", async (language, title, author, label) => {
    await i18n.changeLanguage(language);
    renderCard({ ...book, title, author });
    expect(screen.getByRole("button", { name: label })).toBeInTheDocument();
  });
});
