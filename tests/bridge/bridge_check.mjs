// Checks the test-only browser bridge against the page <-> shell protocol: the first stdout
// line, the embedded files with their media types, the command channel with the permission
// table, the event stream and the scripted file dialog. Run by scripts/tests.d/41-bridge-smoke.sh.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import assert from "node:assert/strict";

const bridge = spawn(process.argv[2], ["--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
const killer = setTimeout(() => {
  console.error("bridge check timed out");
  bridge.kill();
  process.exit(1);
}, 20000);

try {
  const first = await new Promise((resolve) =>
    createInterface({ input: bridge.stdout }).once("line", resolve),
  );
  const match = /^listening on (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(first);
  assert.ok(match, `first line: ${first}`);
  const base = match[1];
  const ipc = async (cmd, args, headers = {}) => {
    const response = await fetch(base + "__ipc", {
      method: "POST",
      headers,
      body: JSON.stringify({ cmd, args }),
    });
    assert.equal(response.status, 200);
    return response.json();
  };

  const page = await fetch(base);
  assert.equal(page.status, 200);
  assert.equal(page.headers.get("content-type"), "text/html");
  const html = await page.text();
  const script = /<script[^>]*src="([^"]+)"/.exec(html);
  assert.ok(script, "the page names its script module");
  const module = await fetch(new URL(script[1], base));
  assert.equal(module.headers.get("content-type"), "text/javascript");
  assert.equal((await fetch(base + "library/any/path")).headers.get("content-type"), "text/html");

  assert.deepEqual(await ipc("plugin:app|version"), { ok: "0.1.0" });
  assert.deepEqual(await ipc("plugin:window|set_title", { label: "main" }), {
    error: "Command plugin:window|set_title not allowed by ACL",
  });
  assert.deepEqual(await ipc("no_such_command"), { error: "Command no_such_command not found" });
  assert.deepEqual(await ipc("get_books", {}, { Origin: "http://example.com" }), {
    error: "Command get_books not allowed by ACL",
  });
  // Arguments nested past the bound are refused before anything reads them; the bridge lives.
  const nested = (levels) => "[".repeat(levels) + "]".repeat(levels);
  for (const levels of [129, 100000]) {
    const deep = await fetch(base + "__ipc", {
      method: "POST",
      body: `{"cmd":"get_tags","args":{"x":${nested(levels - 1)}}}`,
    });
    assert.deepEqual(await deep.json(), {
      error: "the page's message nests values more than 128 levels deep",
    });
  }
  assert.deepEqual(await ipc("get_tags", { x: JSON.parse(nested(127)) }), { ok: [] });
  assert.deepEqual(await ipc("plugin:window|set_fullscreen", { label: "main", value: true }), {
    ok: null,
  });
  assert.deepEqual(await ipc("plugin:window|is_fullscreen", { label: "main" }), { ok: true });

  const events = await fetch(base + "__events");
  assert.equal(events.headers.get("content-type"), "text/event-stream");
  const reader = events.body.getReader();
  await reader.read(); // the stream's opening comment
  const id = await ipc("plugin:event|listen", {
    event: "book-added",
    target: { kind: "Any" },
    handler: 3,
  });
  assert.equal(typeof id.ok, "number");
  assert.deepEqual(await ipc("plugin:event|emit", { event: "book-added", payload: 9 }), {
    ok: null,
  });
  let text = "";
  while (!text.includes("\n\n")) text += new TextDecoder().decode((await reader.read()).value);
  assert.equal(text, 'data: {"event":"book-added","payload":9}\n\n');
  await reader.cancel();

  for (const body of [{ path: "/tmp/book.epub" }, { path: null }]) {
    const set = await fetch(base + "__test/pick-file", {
      method: "POST",
      body: JSON.stringify(body),
    });
    assert.equal(set.status, 200);
  }
  const bad = await fetch(base + "__test/pick-file", { method: "POST", body: "{}" });
  assert.equal(bad.status, 400);
  console.log("bridge check: all checks passed");
} finally {
  clearTimeout(killer);
  bridge.kill();
}
