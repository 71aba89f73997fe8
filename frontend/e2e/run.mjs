// Runs the end-to-end tests one after the other, each in a fresh session. Skips them all,
// with the reason, when the bridge has not been built; skips a test whose core commands are
// not built yet. Ends with the line "N passed, N failed, N skipped".
import { existsSync } from "node:fs";
import { bridgePath, missingCommands, withSession } from "./harness.mjs";
import { tests } from "./tests.mjs";

const TEST_TIMEOUT_MS = 90_000;

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function main() {
  const filter = process.argv[2];
  const selected = tests.filter((t) => !filter || t.name.includes(filter));
  let passed = 0;
  let failed = 0;
  let skipped = 0;

  if (!existsSync(bridgePath)) {
    console.log(`SKIP all end-to-end tests: ${bridgePath} has not been built`);
    console.log(`0 passed, 0 failed, ${selected.length} skipped`);
    return 0;
  }

  const probes = new Map();
  for (const test of selected) for (const [cmd, args] of test.needs) probes.set(cmd, args);
  const missing = new Set(await missingCommands([...probes]));

  for (const test of selected) {
    const absent = test.needs.map(([cmd]) => cmd).filter((cmd) => missing.has(cmd));
    if (absent.length > 0) {
      skipped += 1;
      console.log(`SKIP ${test.name}: the core does not provide ${absent.join(", ")} yet`);
      continue;
    }
    const started = Date.now();
    try {
      await withTimeout(withSession(test.run), TEST_TIMEOUT_MS, test.name);
      passed += 1;
      console.log(`PASS ${test.name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed += 1;
      console.log(
        `FAIL ${test.name}\n    ${String(error?.stack ?? error).replace(/\n/g, "\n    ")}`,
      );
    }
  }
  console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
  return failed === 0 ? 0 : 1;
}

main().then(
  (code) => process.exit(code),
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
