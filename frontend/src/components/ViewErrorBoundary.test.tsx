// A fault while a view draws stops that view alone: its text and a way back are shown, the
// rest of the page stays, and the way back draws the view again.
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import ViewErrorBoundary from "./ViewErrorBoundary";

let failing = true;

function Fragile() {
  if (failing) throw new TypeError("Cannot read properties of undefined (reading 'title')");
  return <p>view drawn</p>;
}

describe("ViewErrorBoundary", () => {
  it("shows the fault and goes back to the library, then draws its view again", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    failing = true;
    const onBack = vi.fn(() => {
      failing = false;
    });
    render(
      <>
        <ViewErrorBoundary onBack={onBack}>
          <Fragile />
        </ViewErrorBoundary>
        <p>beside the view</p>
      </>,
    );
    expect(screen.getByText("This view ran into a fault and was stopped")).toBeInTheDocument();
    expect(screen.getByTestId("fault-cause")).toHaveTextContent(
      "Cannot read properties of undefined (reading 'title')",
    );
    expect(screen.getByText("beside the view")).toBeInTheDocument();
    const back = screen.getByRole("button", { name: "Back to Library" });
    expect(back).toHaveFocus();
    fireEvent.click(back);
    expect(onBack).toHaveBeenCalledTimes(1);
    expect(screen.getByText("view drawn")).toBeInTheDocument();
    vi.restoreAllMocks();
  });
});
