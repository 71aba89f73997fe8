// Entry of the page: the translation set-up, then the root component mounted into #root.
// The start's first mark comes before every other module's code, then the first library
// list is asked for, so the core answers it while the rest of the page starts.
import "./app/startMarks";
import "./app/startFirstCommands";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { setupTranslations } from "./i18n/setup";
import App from "./app/App";
import { installPageLeave } from "./core/pageLeave";

setupTranslations();
installPageLeave();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
