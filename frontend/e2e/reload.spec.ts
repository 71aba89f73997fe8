// The application at any in-app address: a reload there shows the application, its script and
// style sheet loaded from the root instead of the page.
import { expect, test } from "./support/fixtures";

for (const path of ["library/some/path", "library/some/path/", "library/book/3?x=1#notes"]) {
  test(`a reload at /${path} shows the library`, async ({ app, bridge }) => {
    const page = await app.open();
    const assets: { url: string; type: string }[] = [];
    page.on("response", (response) => {
      if (new URL(response.url()).pathname.includes("/assets/")) {
        assets.push({ url: response.url(), type: response.headers()["content-type"] ?? "" });
      }
    });
    await page.goto(new URL(path, bridge.url).href);
    await expect(page.getByTestId("library-view")).toBeVisible();
    await page.reload();
    await expect(page.getByTestId("library-view")).toBeVisible();
    await expect(page.getByText("No books in library")).toBeVisible();
    expect(assets.length).toBeGreaterThan(0);
    for (const asset of assets) {
      expect(new URL(asset.url).pathname, asset.url).toMatch(/^\/assets\//);
      expect(asset.type, asset.url).not.toContain("text/html");
    }
  });
}
