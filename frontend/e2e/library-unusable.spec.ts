// A library the program cannot use is said so, with the core's cause and a retry, never
// shown as an empty library: a library file of a newer program, and stored notes whose key
// file is gone.
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "./support/fixtures";

const appDir = (dataHome: string) => join(dataHome, "com.quillspire.app");

test("a library of a newer program shows its cause; the retry opens it once replaced", async ({
  app,
  dataHome,
}) => {
  const library = join(appDir(dataHome), "library.db");
  mkdirSync(appDir(dataHome), { recursive: true });
  // A library file's header, with the layout it records (offset 60, big-endian) set to 99.
  const header = Buffer.alloc(100);
  header.write("SQLite format 3\0", 0, "latin1");
  header.writeUInt32BE(99, 60);
  writeFileSync(library, header);
  const page = await app.open(undefined, "library-error");
  await expect(page.getByText("The library cannot be opened")).toBeVisible();
  await expect(page.getByTestId("fault-cause")).toContainText("第 99 版");
  await expect(page.getByText("Nothing in the library was changed.")).toBeVisible();
  await expect(page.getByText("No books in library")).toHaveCount(0);

  rmSync(library);
  await page.getByRole("button", { name: "Try again" }).click();
  await expect(page.getByText("No books in library")).toBeVisible();
});

test("notes whose key file is gone show the key's cause, not empty lists", async ({
  app,
  core,
  dataHome,
}) => {
  await core.invoke("create_note", {
    request: { title: "Kept", content: "A note under the library's key" },
  });
  rmSync(join(appDir(dataHome), "encryption.key"));
  const page = await app.open(undefined, "library-error");
  await expect(page.getByTestId("fault-cause")).toContainText("获取加密密钥失败: 缺少密钥文件");
  await expect(page.getByText("Nothing in the library was changed.")).toBeVisible();
});
