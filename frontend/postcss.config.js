// PostCSS runs Tailwind, drops the typography rules' escape hatch, and adds vendor prefixes
// for the embedded web view.
import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";

// Every typography rule ends in `:not(:where([class~="not-prose"],[class~="not-prose"] *))`,
// which has the engine look through all the ancestors of each element a rule's tag meets:
// in the web view that made styling a chapter of 1,000 elements 5 to 10 times slower. No
// element of the page carries `not-prose` and a book's classes are prefixed, so the rules
// match the same elements without it, with the same weight (`:where` counts for nothing).
const PROSE_ESCAPE = /:not\(:where\(\[class~=("?)not-prose\1\],\s*\[class~=\1not-prose\1\] \*\)\)/g;

export const withoutProseEscape = {
  postcssPlugin: "without-prose-escape",
  OnceExit(root) {
    root.walkRules((rule) => {
      if (rule.selector.includes("not-prose")) {
        rule.selector = rule.selector.replace(PROSE_ESCAPE, "");
      }
    });
  },
};

export default {
  plugins: [tailwindcss(), withoutProseEscape, autoprefixer()],
};
