// Dialog focus: taken by the panel on opening, kept inside on Tab and Shift+Tab and against
// focus moved outside, handed from a dialog to the one opened over it and back, returned on
// closing.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import ModalOverlay from "./ModalOverlay";

function Dialog({
  name,
  onClose,
  children,
}: {
  name: string;
  onClose: () => void;
  children?: React.ReactNode;
}) {
  return (
    <ModalOverlay label={name} overlayClassName="z-50" panelClassName="">
      <button type="button" onClick={onClose}>
        {`${name} close`}
      </button>
      <input aria-label={`${name} field`} />
      <button type="button" disabled>
        {`${name} disabled`}
      </button>
      {children}
      <button type="button">{`${name} last`}</button>
    </ModalOverlay>
  );
}

function Page() {
  const [outer, setOuter] = useState(false);
  const [inner, setInner] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOuter(true)}>
        open
      </button>
      <button type="button">behind</button>
      {outer ? (
        <Dialog name="outer" onClose={() => setOuter(false)}>
          <button type="button" onClick={() => setInner(true)}>
            open inner
          </button>
        </Dialog>
      ) : null}
      {inner ? <Dialog name="inner" onClose={() => setInner(false)} /> : null}
    </>
  );
}

const focused = () =>
  document.activeElement?.textContent || document.activeElement?.getAttribute("aria-label");

async function openOuter() {
  const user = userEvent.setup();
  render(<Page />);
  await user.click(screen.getByRole("button", { name: "open" }));
  return user;
}

describe("dialog focus", () => {
  it("takes the focus on opening and gives it back on closing", async () => {
    const user = await openOuter();
    expect(screen.getByRole("dialog", { name: "outer" })).toHaveFocus();
    await user.click(screen.getByRole("button", { name: "outer close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(focused()).toBe("open");
  });

  it.each([
    ["Tab from the panel", null, "{Tab}", "outer close"],
    ["Shift+Tab from the panel", null, "{Shift>}{Tab}{/Shift}", "outer last"],
    ["Tab from the last control", "outer last", "{Tab}", "outer close"],
    ["Shift+Tab from the first control", "outer close", "{Shift>}{Tab}{/Shift}", "outer last"],
    ["an ordinary Tab", "outer close", "{Tab}", "outer field"],
  ])("keeps %s inside the dialog", async (_, from, keys, to) => {
    const user = await openOuter();
    if (from) screen.getByRole("button", { name: from }).focus();
    await user.keyboard(keys);
    expect(focused()).toBe(to);
  });

  it("brings focus moved behind the dialog back into it", async () => {
    await openOuter();
    screen.getByRole("button", { name: "behind", hidden: true }).focus();
    expect(screen.getByRole("dialog", { name: "outer" })).toHaveFocus();
  });

  it("hands the focus to a dialog opened over it and takes it back when that one closes", async () => {
    const user = await openOuter();
    await user.click(screen.getByRole("button", { name: "open inner" }));
    expect(screen.getByRole("dialog", { name: "inner" })).toHaveFocus();
    await user.keyboard("{Shift>}{Tab}{/Shift}");
    expect(focused()).toBe("inner last");
    screen.getByRole("button", { name: "outer last" }).focus();
    expect(screen.getByRole("dialog", { name: "inner" })).toHaveFocus();
    await user.click(screen.getByRole("button", { name: "inner close" }));
    expect(focused()).toBe("open inner");
  });
});
