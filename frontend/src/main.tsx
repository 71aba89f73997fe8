// Entry of the page, kept small: the start's first mark, the first library list asked for (the
// core answers it while the page starts), the style sheet, then the application once the
// window has painted the start's shell (index.html holds the frame's first render as markup,
// written by the build). Reading and running the application's script (React, the
// translations, the views: most of the page's start) then comes after the first paint instead
// of before it.
import "./app/startMarks";
import "./app/startFirstCommands";
import "./index.css";
import { installPageLeave } from "./core/pageLeave";

// A close asks the page for its leave work from the start, before the application is there.
installPageLeave();

// A frame's callbacks run just before its paint; a task queued from one runs after it.
requestAnimationFrame(() => setTimeout(() => void import("./app/startApp"), 0));
