// Lint of the page and its tests: the TypeScript rules with type information (an unhandled
// rejection of a command is a silent failure, a method passed on unbound loses its object),
// React's hooks rules (exhaustive dependencies as errors), and at most 100 lines of code to a
// function of the page, so a component reads in one screen. Run by `npm run lint` and in make
// test.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  { ignores: ["dist", "node_modules", "test-results"] },
  js.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    extends: [tseslint.configs.recommendedTypeChecked],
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
    // Plain scripts the page runs before its own (the start's language).
    files: ["public/**/*.js"],
    languageOptions: { globals: globals.browser, sourceType: "script" },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/test/**"],
    rules: {
      "max-lines-per-function": ["error", { max: 100, skipBlankLines: true, skipComments: true }],
    },
  },
  {
    files: ["src/**/*.test.{ts,tsx}", "src/test/**"],
    rules: {
      // The fake core answers as the core does: its failures are the plain error texts, thrown
      // or rejected as they are, and its handlers are async whether or not they wait.
      "@typescript-eslint/only-throw-error": "off",
      "@typescript-eslint/prefer-promise-reject-errors": "off",
      "@typescript-eslint/require-await": "off",
      // expect() takes a spied method by reference (expect(window.confirm)), and its
      // asymmetric matchers (expect.any) are typed any.
      "@typescript-eslint/unbound-method": "off",
      "@typescript-eslint/no-unsafe-assignment": "off",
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
