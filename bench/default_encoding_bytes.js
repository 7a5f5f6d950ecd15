// The size floor of the archive's screenshots: the bytes that the browser's default
// PNG encoding gives for the very same pixels. Each PNG is shown at its own size
// on an otherwise empty page and shot again the default way; the shot must decode to
// the same size, and the total of the new files' bytes is printed.
// Usage: node default_encoding_bytes.js PROFILE_DIR PNG...
"use strict";
/* global document -- in the functions that page.evaluate runs in the page */
const fs = require("fs");
const { openBenchBrowser } = require("./bench_browser");

function pngSize(bytes) {
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

async function main() {
  const [profileDir, ...files] = process.argv.slice(2);
  const { context, page, session } = await openBenchBrowser(profileDir, { extraArgs: ["--force-color-profile=srgb"] });
  let total = 0;
  for (const file of files) {
    const png = fs.readFileSync(file);
    const { width, height } = pngSize(png);
    await page.setViewportSize({ width, height });
    await page.setContent(
      '<body style="margin:0"><img style="display:block" src="data:image/png;base64,' + `${png.toString("base64")}">`,
    );
    await page.waitForFunction(() => document.images[0].complete);
    const shot = await session.send("Page.captureScreenshot", { format: "png", captureBeyondViewport: false });
    const bytes = Buffer.from(shot.data, "base64");
    const got = pngSize(bytes);
    if (got.width !== width || got.height !== height) throw new Error(`${file}: shot again at another size`);
    total += bytes.length;
  }
  await context.close();
  console.log(total);
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});
