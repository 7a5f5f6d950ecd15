// The baseline of the capture benchmark: the plainest loop that scrolls a page and
// shoots every screen, encoding as the capture does (one DevTools screenshot call
// with the browser's quick PNG encoding), so that the floor does only the
// unavoidable work the same way.
// Usage: node bare_scroll_shoot.js URL OUT_DIR PROFILE_DIR
"use strict";
/* global window -- in the functions that page.evaluate runs in the page */
const fs = require("fs");
const path = require("path");
const { openBenchBrowser } = require("./bench_browser");

async function main() {
  const [url, outDir, profileDir] = process.argv.slice(2);
  const { context, page, session } = await openBenchBrowser(profileDir, { viewport: { width: 1400, height: 1000 } });
  await page.goto(url, { waitUntil: "load" });
  const params = { format: "png", captureBeyondViewport: false, optimizeForSpeed: true };
  let n = 0;
  let last = -1;
  for (;;) {
    n += 1;
    const shot = await session.send("Page.captureScreenshot", params);
    await fs.promises.writeFile(path.join(outDir, `shot_${n}.png`), Buffer.from(shot.data, "base64"));
    const top = await page.evaluate(() => {
      window.scrollBy(0, 990);
      return window.scrollY;
    });
    if (top === last) break;
    last = top;
  }
  await context.close();
  console.log(n);
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});
