// End-to-end tests: the page the program embeds, served by the test bridge, in Debian's
// chromium (never a downloaded browser). Traces and screenshots of failed tests are kept in
// test-results/e2e. The "screenshots" project is not a test: it takes pictures to look at.
import { defineConfig } from "@playwright/test";
import { CHROMIUM_FLAGS, chromiumPath } from "./e2e/support/paths";

export default defineConfig({
  testDir: "e2e",
  outputDir: "test-results/e2e",
  globalSetup: "./e2e/support/globalSetup.ts",
  timeout: 90_000,
  expect: { timeout: 15_000 },
  fullyParallel: true,
  forbidOnly: true,
  retries: 0,
  // Each test runs a bridge and a browser of its own; four at once leave room for the unit
  // tests and the sanitizer builds that run beside them in `make test`.
  workers: Number(process.env.QUILLSPIRE_E2E_WORKERS ?? 4),
  reporter: [["list"]],
  use: {
    launchOptions: { executablePath: chromiumPath, args: CHROMIUM_FLAGS },
    viewport: { width: 1400, height: 900 },
    trace: "retain-on-failure",
    screenshot: "only-on-failure",
  },
  projects: [
    { name: "e2e", testMatch: "*.spec.ts" },
    { name: "screenshots", testMatch: "screenshots/*.shots.ts" },
  ],
});
