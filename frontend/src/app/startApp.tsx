// The page's application, started by the entry script once the start's shell has been painted:
// the translation set-up, then the root component mounted into #root in place of the shell.
// The render is done at once, inside this module, rather than in a task of React's scheduler,
// which in the window waited 35-40 ms behind the page's start.
import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { setupTranslations } from "../i18n/setup";
import App from "./App";

setupTranslations();

const root = createRoot(document.getElementById("root")!);
flushSync(() =>
  root.render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
