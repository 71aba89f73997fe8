// Fails the whole run at once, with the reason, when the test bridge has not been built.
import { existsSync, statSync } from "node:fs";
import { join } from "node:path";
import { bridgePath, repoRoot } from "./paths";

export default function globalSetup() {
  if (!existsSync(bridgePath)) {
    throw new Error(`${bridgePath} has not been built: run make build (or set QUILLSPIRE_BRIDGE)`);
  }
  const dist = join(repoRoot, "frontend/dist/index.html");
  if (existsSync(dist) && statSync(dist).mtimeMs > statSync(bridgePath).mtimeMs) {
    console.log(
      `note: frontend/dist is newer than ${bridgePath}; the bridge serves the page it embedded`,
    );
  }
}
