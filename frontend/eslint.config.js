// Lint of the page and its tests: the TypeScript rules, React's hooks rules (exhaustive
// dependencies as errors), and the type-aware promise rules, since an unhandled rejection
// of a command is a silent failure. Run by `npm run lint` and in make test.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  { ignores: ["dist", "node_modules", "test-results"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: {
      parserOptions: {
        projectService: { allowDefaultProject: ["*.config.ts", "*.config.js"] },
        tsconfigRootDir: import.meta.dirname,
      },
    },
    rules: {
      "@typescript-eslint/no-floating-promises": "error",
      "@typescript-eslint/no-misused-promises": [
        "error",
        { checksVoidReturn: { attributes: false } },
      ],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    ...reactHooks.configs.flat["recommended-latest"],
    languageOptions: { globals: globals.browser },
    rules: {
      ...reactHooks.configs.flat["recommended-latest"].rules,
      "react-hooks/exhaustive-deps": "error",
      // It counts a state update after an await as synchronous, so it flags every effect that
      // starts an async load; direct updates in effects are caught in review instead.
      "react-hooks/set-state-in-effect": "off",
    },
  },
  {
    files: ["e2e/**/*.ts", "playwright.config.ts", "*.config.{js,ts}"],
    languageOptions: { globals: globals.node },
    // Playwright reads a fixture's dependencies from its destructured first parameter, so a
    // fixture without dependencies must take `{}`.
    rules: { "no-empty-pattern": "off" },
  },
);
