// The dashboard against a fake core: what it shows of the three answers, the arguments of its
// loads, the clear button, and which answers it applies (all three of the newest load or none).
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import i18n from "i18next";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { CategoryStatistics, NoteStatistics, TagStatistics } from "../core/types";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { noteStatistics } from "../test/noteStatistics";
import "../test/laterViews";
import AnalyticsDashboard from "./AnalyticsDashboard";

const STATISTICS_COMMANDS = [
  "get_note_statistics",
  "get_category_statistics",
  "get_tag_statistics",
] as const;
type StatisticsCommand = (typeof STATISTICS_COMMANDS)[number];

const category = (id: number, name: string, count: number): CategoryStatistics => ({
  category_id: id,
  category_name: name,
  note_count: count,
});
const tag = (id: number, name: string, count: number): TagStatistics => ({
  tag_id: id,
  tag_name: name,
  note_count: count,
});

interface Answers {
  statistics?: NoteStatistics;
  categories?: CategoryStatistics[];
  tags?: TagStatistics[];
}

function statisticsCore(answers: Answers = {}, extra: FakeHandlers = {}) {
  return installFakeCore({
    get_note_statistics: () => answers.statistics ?? noteStatistics(),
    get_category_statistics: () => answers.categories ?? [],
    get_tag_statistics: () => answers.tags ?? [],
    ...extra,
  });
}

/** A core whose every statistics call waits for the test: `pending` holds one entry per call. */
function heldCore() {
  const pending: Array<{ cmd: StatisticsCommand; answer: ReturnType<typeof deferred> }> = [];
  const hold = (cmd: StatisticsCommand) => () => {
    const answer = deferred<unknown>();
    pending.push({ cmd, answer });
    return answer.promise;
  };
  const core = installFakeCore(
    Object.fromEntries(STATISTICS_COMMANDS.map((cmd) => [cmd, hold(cmd)])),
  );
  /** The held answer of the `load`-th load (0-based) to `cmd`. */
  const answerOf = (cmd: StatisticsCommand, load: number) =>
    pending.filter((entry) => entry.cmd === cmd)[load].answer;
  return { core, pending, answerOf };
}

const settle = () => act(async () => undefined);

async function answerLoad(
  answerOf: ReturnType<typeof heldCore>["answerOf"],
  load: number,
  answers: Required<Answers>,
) {
  answerOf("get_note_statistics", load).resolve(answers.statistics);
  answerOf("get_category_statistics", load).resolve(answers.categories);
  answerOf("get_tag_statistics", load).resolve(answers.tags);
  await settle();
}

const counter = (name: string) => screen.getByTestId(`counter-${name}`).textContent;
const rowsOf = (panel: "category" | "tag") =>
  within(screen.getByTestId(`${panel}-panel`))
    .queryAllByTestId("count-row")
    .map((row) => ({
      name: within(row).getByTestId("count-row-name").textContent,
      count: within(row).getByTestId("count-row-count").textContent,
      width: within(row).getByTestId("count-row-fill").style.width,
    }));
const startInput = () => screen.getByLabelText("Start Date");
const endInput = () => screen.getByLabelText("End Date");
const clearButton = () => screen.queryByRole("button", { name: "Clear Filter" });

afterEach(() => vi.restoreAllMocks());

describe("what the dashboard shows", () => {
  it("shows the counters, the averages and both count lists of one load", async () => {
    statisticsCore({
      statistics: noteStatistics({
        total_notes: 12,
        today_created: 2,
        week_created: 5,
        avg_daily_created: 1 / 3,
        total_duration_seconds: 3661,
        avg_session_duration_seconds: 59.9,
      }),
      categories: [category(2, "观点", 6), category(9, "读书笔记", 3), category(1, "概念", 0)],
      tags: [tag(4, "history", 2), tag(3, "craft", 1)],
    });
    render(<AnalyticsDashboard />);
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await screen.findByText("Data Analytics");

    expect(counter("total")).toBe("12");
    expect(counter("today")).toBe("2");
    expect(counter("week")).toBe("5");
    expect(counter("duration")).toBe("1 hours 1 minutes");
    expect(screen.getByTestId("average-daily").textContent).toBe("0.33");
    expect(screen.getByTestId("average-session").textContent).toBe("59seconds");
    expect(rowsOf("category")).toEqual([
      { name: "Opinion", count: "6", width: "50%" },
      { name: "读书笔记", count: "3", width: "25%" },
      { name: "Concept", count: "0", width: "0%" },
    ]);
    expect(rowsOf("tag")).toEqual([
      { name: "#history", count: "2", width: "100%" },
      { name: "#craft", count: "1", width: "50%" },
    ]);

    await act(() => i18n.changeLanguage("zh-CN"));
    expect(rowsOf("category").map((row) => row.name)).toEqual(["观点", "读书笔记", "概念"]);
    expect(counter("duration")).toBe("1小时1分钟");
  });

  it("shows 0 and 0.00 for a range without notes, and the empty-list texts", async () => {
    statisticsCore();
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    expect([counter("total"), counter("today"), counter("week")]).toEqual(["0", "0", "0"]);
    expect(counter("duration")).toBe("0seconds");
    expect(screen.getByTestId("average-daily").textContent).toBe("0.00");
    expect(screen.getByTestId("average-session").textContent).toBe("0seconds");
    expect(within(screen.getByTestId("category-panel")).getByText("No category data")).toBeTruthy();
    expect(within(screen.getByTestId("tag-panel")).getByText("No tag data")).toBeTruthy();
  });

  it("lists ten of twelve tags, each bar relative to the first tag's count", async () => {
    const counts = [8, 6, 4, 4, 3, 2, 2, 1, 1, 0, 0, 0];
    statisticsCore({ tags: counts.map((count, i) => tag(i + 1, `t${i + 1}`, count)) });
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    const rows = rowsOf("tag");
    expect(rows.map((row) => row.name)).toEqual(counts.slice(0, 10).map((_, i) => `#t${i + 1}`));
    expect(rows[0]).toEqual({ name: "#t1", count: "8", width: "100%" });
    expect(rows[2]).toEqual({ name: "#t3", count: "4", width: "50%" });
    expect(rows[9]).toEqual({ name: "#t10", count: "0", width: "0%" });
  });

  it("draws every tag bar empty when the top tag has no notes", async () => {
    statisticsCore({ tags: [tag(1, "a", 0), tag(2, "b", 0)] });
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    expect(rowsOf("tag").map((row) => row.width)).toEqual(["0%", "0%"]);
  });

  it.each([
    ["no notes in the range", 0],
    ["fewer notes in the range than in a category", 2],
  ])("with a date range, category bars are shares of the counts shown, %s", async (_, total) => {
    statisticsCore({
      statistics: noteStatistics({ total_notes: total }),
      categories: [category(1, "概念", 3), category(3, "疑问", 1)],
    });
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    fireEvent.change(startInput(), { target: { value: "2024-03-01" } });
    await waitFor(() =>
      expect(rowsOf("category")).toEqual([
        { name: "Concept", count: "3", width: "75%" },
        { name: "Question", count: "1", width: "25%" },
      ]),
    );
  });

  it("shows a failed first load with the core's error and a retry, and logs it once", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let fail = true;
    statisticsCore(
      {},
      {
        get_tag_statistics: () =>
          fail ? Promise.reject("database is locked") : Promise.resolve([]),
      },
    );
    render(<AnalyticsDashboard />);
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Failed to load statisticsdatabase is locked",
    );
    expect(screen.queryByText("No statistics data")).toBeNull();
    expect(logged).toHaveBeenCalledTimes(1);
    expect(logged).toHaveBeenCalledWith("Failed to load statistics", "database is locked");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await screen.findByText("Data Analytics");
  });
});

describe("loads", () => {
  it("sends only the dates that are set, and never limits the category and tag counts", async () => {
    const core = statisticsCore();
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    fireEvent.change(startInput(), { target: { value: "2024-03-01" } });
    fireEvent.change(startInput(), { target: { value: "" } });
    fireEvent.change(endInput(), { target: { value: "2024-03-31" } });
    fireEvent.change(startInput(), { target: { value: "2024-03-10" } });
    await settle();
    expect(core.callsOf("get_note_statistics")).toEqual([
      {},
      { startDate: "2024-03-01" },
      {},
      { endDate: "2024-03-31" },
      { startDate: "2024-03-10", endDate: "2024-03-31" },
    ]);
    expect(core.callsOf("get_category_statistics")).toEqual(Array(5).fill({}));
    expect(core.callsOf("get_tag_statistics")).toEqual(Array(5).fill({}));
  });

  it("offers the clear button while a date is set; it empties both with one load", async () => {
    const core = statisticsCore();
    render(<AnalyticsDashboard />);
    await screen.findByText("Data Analytics");
    expect(clearButton()).toBeNull();
    // An empty field draws its placeholder over itself; a set one shows its date.
    const drawnPlaceholders = () =>
      ["Start Date", "End Date"].filter((text) => screen.queryByText(text) !== null);
    expect(drawnPlaceholders()).toEqual(["Start Date", "End Date"]);
    fireEvent.change(startInput(), { target: { value: "2024-03-01" } });
    expect(drawnPlaceholders()).toEqual(["End Date"]);
    fireEvent.change(endInput(), { target: { value: "2024-03-31" } });
    await settle();
    const before = core.callsOf("get_note_statistics").length;

    fireEvent.click(clearButton()!);
    await settle();
    expect(core.callsOf("get_note_statistics").slice(before)).toEqual([{}]);
    expect(core.callsOf("get_category_statistics")).toHaveLength(before + 1);
    expect(startInput()).toHaveValue("");
    expect(endInput()).toHaveValue("");
    expect(clearButton()).toBeNull();
    expect(drawnPlaceholders()).toEqual(["Start Date", "End Date"]);
  });

  const OLD = {
    statistics: noteStatistics({ total_notes: 1 }),
    categories: [category(1, "概念", 1)],
    tags: [tag(1, "old", 1)],
  };
  const NEW = {
    statistics: noteStatistics({ total_notes: 4 }),
    categories: [category(2, "观点", 4)],
    tags: [tag(2, "new", 4)],
  };
  const shown = () => ({
    total: counter("total"),
    category: rowsOf("category")[0].name,
    tag: rowsOf("tag")[0].name,
  });
  const SHOWN_OLD = { total: "1", category: "Concept", tag: "#old" };
  const SHOWN_NEW = { total: "4", category: "Opinion", tag: "#new" };
  const NEW_ANSWERS: Record<StatisticsCommand, unknown> = {
    get_note_statistics: NEW.statistics,
    get_category_statistics: NEW.categories,
    get_tag_statistics: NEW.tags,
  };
  const [N, C, T] = STATISTICS_COMMANDS;

  /** The dashboard with the old numbers applied, and a second load held for the test. */
  async function withSecondLoadHeld() {
    const held = heldCore();
    render(<AnalyticsDashboard />);
    await answerLoad(held.answerOf, 0, OLD);
    fireEvent.change(startInput(), { target: { value: "2024-03-01" } });
    await settle();
    return held;
  }

  it.each([
    [N, C, T],
    [N, T, C],
    [C, N, T],
    [C, T, N],
    [T, N, C],
    [T, C, N],
  ])("applies the three answers together when they arrive as %s, %s, %s", async (...order) => {
    const { answerOf } = await withSecondLoadHeld();
    for (const cmd of order.slice(0, 2)) {
      answerOf(cmd, 1).resolve(NEW_ANSWERS[cmd]);
      await settle();
      expect(shown()).toEqual(SHOWN_OLD);
    }
    answerOf(order[2], 1).resolve(NEW_ANSWERS[order[2]]);
    await settle();
    expect(shown()).toEqual(SHOWN_NEW);
  });

  it.each([
    ["first", 0, [N, C, T]],
    ["second", 1, [C, T, N]],
    ["last", 2, [T, N, C]],
  ] as const)(
    "applies none of the answers when the %s to arrive fails",
    async (_, failing, order) => {
      const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
      const { answerOf } = await withSecondLoadHeld();
      for (const [position, cmd] of order.entries()) {
        if (position === failing) answerOf(cmd, 1).reject("database is locked");
        else answerOf(cmd, 1).resolve(NEW_ANSWERS[cmd]);
        await settle();
      }
      expect(shown()).toEqual(SHOWN_OLD);
      expect(logged).toHaveBeenCalledWith("Failed to load statistics", "database is locked");
      expect(logged).toHaveBeenCalledTimes(1);
    },
  );

  it.each([
    // Load 1 is for the range chosen first, load 2 for the range chosen after it.
    [
      "after",
      [
        [2, SHOWN_NEW],
        [1, SHOWN_NEW],
      ],
    ],
    [
      "before",
      [
        [1, SHOWN_OLD],
        [2, SHOWN_NEW],
      ],
    ],
  ] as const)(
    "never lets an earlier range's answers replace the newest, arriving %s them",
    async (_, arrivals) => {
      const held = heldCore();
      render(<AnalyticsDashboard />);
      await answerLoad(held.answerOf, 0, OLD);
      fireEvent.change(startInput(), { target: { value: "2024-01-01" } });
      fireEvent.change(startInput(), { target: { value: "2024-02-01" } });
      await settle();
      const earlier = {
        statistics: noteStatistics({ total_notes: 9 }),
        categories: [category(3, "疑问", 9)],
        tags: [tag(3, "stale", 9)],
      };
      for (const [load, expected] of arrivals) {
        await answerLoad(held.answerOf, load, load === 1 ? earlier : NEW);
        expect(shown()).toEqual(expected);
      }
      expect(startInput()).toHaveValue("2024-02-01");
    },
  );
});

describe("the analytics view", () => {
  it("hosts a fresh dashboard on every visit: empty dates and a new load", async () => {
    const { default: ImmersiveApp } = await import("../app/ImmersiveApp");
    const core = statisticsCore(
      {},
      { get_books: () => [], get_categories: () => [], get_tags: () => [] },
    );
    render(<ImmersiveApp theme="dark" />);
    fireEvent.click(screen.getByRole("button", { name: "Analytics" }));
    await screen.findByText("Data Analytics");
    fireEvent.change(startInput(), { target: { value: "2024-03-01" } });
    await waitFor(() => expect(core.callsOf("get_note_statistics")).toHaveLength(2));

    fireEvent.click(screen.getByRole("button", { name: "Library" }));
    fireEvent.click(screen.getByRole("button", { name: "Analytics" }));
    await screen.findByText("Data Analytics");
    expect(startInput()).toHaveValue("");
    expect(core.callsOf("get_note_statistics")).toEqual([{}, { startDate: "2024-03-01" }, {}]);
  });
});
