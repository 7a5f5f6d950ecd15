// Profiles the per-screen rich content collection on a page: scrolls to the
// middle, runs the page script a few times under the CPU profiler and prints the
// functions with the most self time. Usage:
//   node collect_profile.js URL SCRIPT_FILE [RUNS]
// SCRIPT_FILE holds the script as the capture sends it: the output of
// `tkv_bench rich-content-script`. The clip is the whole 1400 x 1000 viewport.
"use strict";
/* global window, document -- in the functions that page.evaluate runs in the page */
const fs = require("fs");
const { chromium } = require("playwright-core");

async function main() {
  const [url, scriptFile, runsText] = process.argv.slice(2);
  const runs = Number(runsText || 5);
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.TKV_CHROMIUM,
    headless: true,
    chromiumSandbox: !root,
    args: ["--disable-gpu"],
  });
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await page.goto(url, { waitUntil: "load" });
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
  const source = fs.readFileSync(scriptFile, "utf8");
  const clip = { x: 0, y: 0, width: 1400, height: 1000 };
  const collect = () => page.evaluate(`(${source})(${JSON.stringify(clip)})`);
  await collect();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  const start = Date.now();
  for (let i = 0; i < runs; i++) await collect();
  const perRun = (Date.now() - start) / runs;
  const { profile } = await cdp.send("Profiler.stop");
  const self = new Map();
  const dt = new Map();
  for (let i = 0; i < profile.samples.length; i++) dt.set(i, profile.timeDeltas[i] || 0);
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  profile.samples.forEach((id, i) => {
    const n = byId.get(id);
    const name = `${n.callFrame.functionName || "(anonymous)"}:${n.callFrame.lineNumber + 1}`;
    self.set(name, (self.get(name) || 0) + dt.get(i) / 1000);
  });
  console.log(`collection: ${perRun.toFixed(1)} ms per run`);
  [...self.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 15)
    .forEach(([name, ms]) => console.log(`  ${(ms / runs).toFixed(2)} ms  ${name}`));
  await browser.close();
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});
