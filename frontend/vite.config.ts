// Build and unit-test configuration of the page. The build writes dist/ (index.html plus
// hashed assets), which the program embeds. Asset addresses start at the root, so the page
// loads them at whatever in-app address it is reloaded.
import { createServer, type Plugin } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { LANGUAGE_CHOICES } from "./src/i18n/languages";

// The start's shell (src/app/startShell.tsx) rendered into index.html's root once for each
// language, so that the window's first paint shows the frame before the page's script is read
// (index.css shows the shell of the language public/start-language.js found stored).
function startShell(): Plugin {
  return {
    name: "quillspire-start-shell",
    apply: "build",
    async transformIndexHtml(html) {
      const server = await createServer({
        configFile: false,
        root: import.meta.dirname,
        plugins: [react()],
        server: { middlewareMode: true, hmr: false },
        appType: "custom",
        logLevel: "error",
      });
      try {
        const { renderStartShell } = (await server.ssrLoadModule("/src/app/startShell.tsx")) as {
          renderStartShell: (language: string) => string;
        };
        // Without the test ids: the page's tests find the drawn frame, never the shell.
        const shell = (language: string) =>
          renderStartShell(language).replace(/ data-testid="[^"]*"/g, "");
        const shells = LANGUAGE_CHOICES.map(
          ({ code: language }) => `<div data-start-shell="${language}">${shell(language)}</div>`,
        ).join("");
        return html.replace('<div id="root"></div>', `<div id="root">${shells}</div>`);
      } finally {
        await server.close();
      }
    },
  };
}

export default defineConfig({
  plugins: [react(), startShell()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    chunkSizeWarningLimit: 2000,
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./src/test/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
    testTimeout: 20_000,
  },
});
