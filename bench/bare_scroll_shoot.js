// The baseline of the capture benchmark: the plainest Playwright loop that scrolls
// a page and shoots every screen. Usage: node bare_scroll_shoot.js URL OUT_DIR PROFILE_DIR
'use strict';
const path = require('path');
const { chromium } = require('playwright-core');

async function main() {
  const [url, outDir, profileDir] = process.argv.slice(2);
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.TKV_CHROMIUM,
    headless: true,
    viewport: { width: 1400, height: 1000 },
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  let n = 0;
  let last = -1;
  for (;;) {
    n += 1;
    await page.screenshot({ path: path.join(outDir, `shot_${n}.png`) });
    const top = await page.evaluate(() => { window.scrollBy(0, 990); return window.scrollY; });
    if (top === last) break;
    last = top;
  }
  await context.close();
  console.log(n);
}
main().catch((error) => { console.error(error); process.exit(1); });
