// Entry of the page: the translation set-up, then the root component mounted into #root.
// The start's first mark comes before every other module's code, then the first library
// list is asked for, so the core answers it while the rest of the page starts. The frame's
// first render is done here, inside the script, rather than in a task of React's scheduler:
// that task waited 35-40 ms behind the page's start in the window, and the first style,
// layout and paint then take the whole frame at once.
import "./app/startMarks";
import "./app/startFirstCommands";
import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "./index.css";
import { setupTranslations } from "./i18n/setup";
import App from "./app/App";
import { installPageLeave } from "./core/pageLeave";

setupTranslations();
installPageLeave();

const root = createRoot(document.getElementById("root")!);
flushSync(() =>
  root.render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
