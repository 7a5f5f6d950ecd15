// The browser of the bench's floors: the installed Chromium (TKV_CHROMIUM) on a
// persistent profile, headless, with the switches that keep its own network and
// update traffic out of the measure, and a DevTools session on its first page.
"use strict";
const { chromium } = require("playwright-core");

const kQuietSwitches = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// `viewport` as Playwright takes it (omitted: its default); `extraArgs` after the quiet switches.
async function openBenchBrowser(profileDir, { viewport, extraArgs = [] } = {}) {
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.TKV_CHROMIUM,
    headless: true,
    ...(viewport ? { viewport } : {}),
    chromiumSandbox: !root,
    args: [...kQuietSwitches, ...extraArgs],
  });
  const page = context.pages()[0] || (await context.newPage());
  const session = await context.newCDPSession(page);
  return { context, page, session };
}

module.exports = { openBenchBrowser };
