import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { Book } from "../core/types";
import { installFakeCore } from "../test/fakeCore";
import { startFirstList } from "./firstList";
import { useLibrary } from "./useLibrary";

const book = (id: number, title: string): Book => ({
  id,
  title,
  author: "Author",
  cover_image: null,
});

describe("the first library list, asked for before the frame mounts", () => {
  it("is the list the frame's first load shows, and later loads ask the core again", async () => {
    let listed = 0;
    const core = installFakeCore({
      get_books: () => (++listed === 1 ? [book(1, "First")] : [book(2, "New"), book(1, "First")]),
      get_library_progress: () => [],
    });
    startFirstList();
    expect(core.callsOf("get_books")).toHaveLength(1);

    const { result } = renderHook(() => useLibrary());
    await waitFor(() => expect(result.current.loaded).toBe(true));
    expect(result.current.books.map((b) => b.title)).toEqual(["First"]);
    expect(core.callsOf("get_books")).toHaveLength(1);

    await act(() => result.current.loadBooks());
    expect(result.current.books.map((b) => b.title)).toEqual(["New", "First"]);
    expect(core.callsOf("get_books")).toHaveLength(2);
  });

  it("failing, leaves the library unusable with the core's text; a reload asks again", async () => {
    let listed = 0;
    installFakeCore({
      get_books: () => {
        if (++listed === 1) throw "database is locked";
        return [book(1, "First")];
      },
      get_library_progress: () => [],
    });
    startFirstList();

    const { result } = renderHook(() => useLibrary());
    await waitFor(() => expect(result.current.failure).toBe("database is locked"));
    expect(result.current.books).toEqual([]);

    await act(() => result.current.loadBooks());
    expect(result.current.failure).toBeNull();
    expect(result.current.books.map((b) => b.title)).toEqual(["First"]);
  });
});
