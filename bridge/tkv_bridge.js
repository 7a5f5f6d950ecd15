#!/usr/bin/env node
// The browser bridge: holds Playwright and one persistent Chromium context for
// the program, which talks to it in JSON lines over standard input and output.
//
// Request:  {"id": 7, "op": "evaluate", "page": 1, "script": "...", "arg": ..., "timeoutMs": 30000}
// Answer:   {"id": 7, "ok": true, "result": ...}
//       or  {"id": 7, "ok": false, "kind": "timeout" | "closed" | "error", "error": "..."}
// Event:    {"event": "browser_closed"} when the browser goes away on its own.
//
// Calls run side by side: each line is handled as it arrives, and answers come
// back in the order the calls finish, each carrying its request's id.
//
// Standard output carries nothing but these lines. When standard input closes
// (the program ended or was killed) the bridge closes the browser and exits, so
// no Chromium outlives the program that started it.
"use strict";

const fs = require("fs");
const path = require("path");
const readline = require("readline");
const url = require("url");
const { chromium } = require("playwright-core");
const { boundedDownload, DownloadError } = require("./bounded_download");

let context = null;
let browserGone = false;
let shuttingDown = false;
const pages = new Map(); // id -> Page, in the order the pages opened
const pageIds = new WeakMap();
const network = new Map(); // id -> {inflight, lastActivity}
const crashed = new WeakSet(); // pages whose renderer died
let nextPageId = 1;
// Answers the tabs received for their pictures, style sheets and fonts, by address
// (before and after redirects), newest last, so that a later download of the same
// address is answered with the bytes the page showed instead of a second trip.
const held = new Map();
const kHeldMost = 4096;
const kHeldTypes = new Set(["image", "stylesheet", "font"]);

function send(message) {
  process.stdout.write(JSON.stringify(message) + "\n");
}

class BridgeError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

// Runs `promise` for at most `ms`; a late result is dropped.
function withTimeout(promise, ms, what) {
  if (!ms || ms <= 0) return promise;
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new BridgeError("timeout", `${what} did not finish within ${ms} ms.`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A picture, a font, a style sheet or a media file only shows what the page has
// already placed; documents, scripts and data requests can bring new content.
const kPassiveTypes = new Set([
  "image",
  "media",
  "font",
  "stylesheet",
  "texttrack",
  "manifest",
  "ping",
  "cspviolationreport",
]);
function carriesContent(request) {
  return !kPassiveTypes.has(request.resourceType());
}

function track(page) {
  if (pageIds.has(page)) return pageIds.get(page);
  const id = nextPageId++;
  pageIds.set(page, id);
  pages.set(id, page);
  page.on("close", () => pages.delete(id));
  page.on("crash", () => crashed.add(page));
  // Requests in flight, so that the program can tell when a page has gone quiet;
  // apart, the last time a request that can bring content ended.
  const traffic = { inflight: 0, lastActivity: Date.now(), lastData: Date.now() };
  network.set(id, traffic);
  const begin = (request) => {
    traffic.inflight += 1;
    traffic.lastActivity = Date.now();
    if (carriesContent(request)) traffic.lastData = traffic.lastActivity;
  };
  const end = (request) => {
    traffic.inflight = Math.max(0, traffic.inflight - 1);
    traffic.lastActivity = Date.now();
    if (carriesContent(request)) traffic.lastData = traffic.lastActivity;
  };
  page.on("request", begin);
  page.on("requestfinished", end);
  page.on("requestfailed", end);
  page.on("response", hold);
  // A page's alert, confirm, prompt or leave-page question must never hold up a
  // capture: dismiss the first three, and let the page go for the last.
  page.on("dialog", (dialog) => {
    const answer = dialog.type() === "beforeunload" ? dialog.accept() : dialog.dismiss();
    answer.catch(() => {});
  });
  return id;
}

// Only a whole answer (200) of the network to a plain GET: a partial range, an
// answer made up by a service worker or another method may not be the resource.
function hold(response) {
  const request = response.request();
  if (response.status() !== 200 || request.method() !== "GET" || !kHeldTypes.has(request.resourceType())) return;
  if (response.fromServiceWorker()) return;
  const addresses = new Set([response.url()]);
  for (let r = request; r; r = r.redirectedFrom()) addresses.add(r.url());
  for (const address of addresses) {
    held.delete(address);
    held.set(address, response);
  }
  while (held.size > kHeldMost) held.delete(held.keys().next().value);
}

// The bytes a tab already received for r.url, in the shape of a download's answer;
// null when none is held or the browser no longer keeps its body.
async function heldAnswer(r) {
  const response = held.get(String(r.url).split("#")[0]);
  if (!response) return null;
  let body;
  try {
    body = await withTimeout(response.body(), r.timeoutMs, "Reading a held answer");
  } catch (error) {
    held.delete(String(r.url).split("#")[0]);
    return null;
  }
  const answer = { status: response.status(), url: response.url(), headers: response.headers() };
  if (r.maxBytes && body.length > r.maxBytes) return { ...answer, tooLarge: true, bodyBase64: "" };
  return { ...answer, tooLarge: false, bodyBase64: body.toString("base64") };
}

// The resolver's answers for a name that does not exist (or cannot be looked up now).
const kUnresolvedCodes = new Set(["ENOTFOUND", "EAI_AGAIN", "EAI_NONAME", "EAI_FAIL"]);
const kUnresolvedHost = "The host name does not resolve:";
// A connection refused or without a route: the server is not there to answer.
const kUnreachableCodes = new Set(["ECONNREFUSED", "EHOSTUNREACH", "ENETUNREACH"]);
const kUnreachable = "The server cannot be reached";

// A download with the context's cookies, within the call's time bound; the size
// bound holds while the body is read, so an endless answer costs no more than it.
async function download(r) {
  if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
  let answer;
  try {
    answer = await boundedDownload(context, r.url, {
      maxBytes: r.maxBytes,
      timeoutMs: r.timeoutMs,
      userAgent: await browserUserAgent(),
    });
  } catch (error) {
    if (error instanceof DownloadError) throw new BridgeError(error.kind, error.message);
    // Said in words of our own, so that the program asks no other way for that host.
    const unresolved = error && kUnresolvedCodes.has(error.code);
    if (unresolved || (error && kUnreachableCodes.has(error.code))) {
      let address = null;
      try {
        address = new URL(r.url);
      } catch (ignored) {
        // the address was read once already; the sentence goes without the name
      }
      if (unresolved) throw new BridgeError("error", `${kUnresolvedHost} ${address ? address.hostname : ""}`.trim());
      throw new BridgeError("error", `${kUnreachable} (${error.code}): ${address ? address.host : ""}`.trim());
    }
    throw error;
  }
  return {
    status: answer.status,
    url: answer.url,
    headers: answer.headers,
    tooLarge: answer.tooLarge,
    bodyBase64: answer.tooLarge ? "" : answer.body.toString("base64"),
  };
}

// A screenshot of the viewport (or a clip of it) taken as Playwright takes it, the
// same pixels, without its steps around the capture: those hide a text caret in
// every frame, so a page where one may show (any element has the focus: a field,
// a frame, or a shadow root that may hold one) is left to Playwright. False when
// this way does not apply.
const devtools = new WeakMap();
const kCaretCheck = `(() => { const a = document.activeElement;
  return !a || a === document.body || a === document.documentElement; })()`;
async function viewportShot(page, r) {
  const size = page.viewportSize();
  if (!size) return false;
  if (!devtools.has(page)) devtools.set(page, await page.context().newCDPSession(page));
  const session = devtools.get(page);
  // Asked together: the second answer costs no round trip of its own, and a page
  // whose caret may show drops both.
  const [check, metrics] = await Promise.all([
    session.send("Runtime.evaluate", { expression: kCaretCheck, returnByValue: true }),
    session.send("Page.getLayoutMetrics"),
  ]);
  if (!check.result || check.result.value !== true) return false;
  // As Playwright: the clip is trimmed to the viewport and placed on the document.
  const c = r.clip || { x: 0, y: 0, width: size.width, height: size.height };
  const x1 = Math.max(0, Math.min(c.x, size.width));
  const y1 = Math.max(0, Math.min(c.y, size.height));
  const x2 = Math.max(0, Math.min(c.x + c.width, size.width));
  const y2 = Math.max(0, Math.min(c.y + c.height, size.height));
  if (!(x2 - x1 > 0 && y2 - y1 > 0)) return false;
  const { visualViewport: view } = metrics;
  const clip = {
    x: view.pageX + x1,
    y: view.pageY + y1,
    width: Math.floor((x2 - x1) / view.scale + 1e-3),
    height: Math.floor((y2 - y1) / view.scale + 1e-3),
    scale: view.scale,
  };
  const type = r.type || "png";
  const params = { format: type, clip, captureBeyondViewport: false };
  if (type === "jpeg") params.quality = r.quality || 80;
  // The quick PNG encoding gives the same pixels (a lossless picture either way, in
  // about half the time) in a file about a third larger.
  if (type === "png") params.optimizeForSpeed = true;
  const shot = await session.send("Page.captureScreenshot", params);
  await fs.promises.mkdir(path.dirname(r.path), { recursive: true });
  await fs.promises.writeFile(r.path, Buffer.from(shot.data, "base64"));
  return true;
}

// A long page script called again and again (the content collection on every
// screen) is compiled once per document and kept behind a handle, so that a later
// call sends only its argument: sending the whole text through the browser and
// compiling it again cost about as much as running it. Each call still runs the
// function afresh, as a new evaluation does. A short script is sent whole.
const kKeptScriptChars = 8 * 1024;
const kKeptScriptsPerPage = 8;
const keptScripts = new WeakMap(); // page -> Map(script text -> promise of its function's handle)
const kGoneDocument = /Execution context was destroyed|JSHandle is disposed|Cannot find context/;

function evaluateWhole(page, script, arg) {
  // A function's text evaluated alone yields the function, not its result:
  // call it here with the argument written as a JSON literal.
  const argument = arg === undefined ? "undefined" : JSON.stringify(arg);
  return page.evaluate(`(${script})(${argument})`);
}

function keptScriptsOf(page) {
  if (!keptScripts.has(page)) {
    const kept = new Map();
    keptScripts.set(page, kept);
    // A new document holds none of the kept functions.
    page.on("framenavigated", (frame) => {
      if (frame === page.mainFrame()) kept.clear();
    });
  }
  return keptScripts.get(page);
}

async function evaluateScript(page, script, arg) {
  if (script.length < kKeptScriptChars) return evaluateWhole(page, script, arg);
  const kept = keptScriptsOf(page);
  if (kept.has(script)) {
    // The least recently called goes first when the page keeps too many.
    const handle = kept.get(script);
    kept.delete(script);
    kept.set(script, handle);
  } else {
    if (kept.size >= kKeptScriptsPerPage) {
      const [oldest, handle] = kept.entries().next().value;
      kept.delete(oldest);
      handle.then((h) => h.dispose()).catch(() => {});
    }
    const handle = page.evaluateHandle(`(${script})`);
    handle.catch(() => {
      if (kept.get(script) === handle) kept.delete(script);
    });
    kept.set(script, handle);
  }
  try {
    const fn = await kept.get(script);
    return await fn.evaluate((f, a) => f(a), arg);
  } catch (error) {
    if (!kGoneDocument.test(String((error && error.message) || error))) throw error;
    // The document the function was kept in has gone: this call is sent whole.
    kept.delete(script);
    return evaluateWhole(page, script, arg);
  }
}

function pageOf(request) {
  if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
  const page = pages.get(request.page);
  if (!page || page.isClosed()) throw new BridgeError("closed", "The browser tab was closed.");
  return page;
}

// A renderer that dies while a navigation waits for its answer aborts that
// navigation (net::ERR_ABORTED) a moment before the page reports the crash; a
// probe of the tab waits for that report, or shows that the tab is alive.
const kCrashProbeMs = 2000;
async function tabCrashed(page) {
  if (crashed.has(page) || page.isClosed()) return true;
  try {
    await withTimeout(page.evaluate("1"), kCrashProbeMs, "Probing the tab");
  } catch (error) {
    if (/crashed/i.test(String((error && error.message) || error))) return true;
  }
  return crashed.has(page) || page.isClosed();
}

// The browser's process as its profile lock names it ("host-pid"), once that is a
// live child of this bridge; a lock left by an earlier browser never counts.
function lockedBrowserPid(userDataDir) {
  let target;
  try {
    target = fs.readlinkSync(path.join(userDataDir, "SingletonLock"));
  } catch (error) {
    return 0;
  }
  const pid = Number(target.slice(target.lastIndexOf("-") + 1));
  return pid > 0 && processState(pid).parent === process.pid ? pid : 0;
}

// {alive, parent} of a process from /proc; a zombie is not alive.
function processState(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return { alive: fields[0] !== "Z" && fields[0] !== "X", parent: Number(fields[1]) };
  } catch (error) {
    return { alive: false, parent: 0 };
  }
}

// Chromium killed while it starts can leave the launch waiting for its first tab
// until the time limit: watch the browser's process and fail as soon as it is gone.
const kLaunchWatchMs = 100;
function watchBrowserStart(userDataDir) {
  let timer;
  const gone = new Promise((_, reject) => {
    let pid = 0;
    timer = setInterval(() => {
      if (!pid) pid = lockedBrowserPid(userDataDir);
      if (pid && !processState(pid).alive)
        reject(new BridgeError("closed", "The browser stopped while it was starting."));
    }, kLaunchWatchMs);
  });
  return { gone, stop: () => clearInterval(timer) };
}

// The browser's own user agent, so that a download looks as the page's requests do.
let userAgent = "";
async function browserUserAgent() {
  if (userAgent) return userAgent;
  for (const page of pages.values()) {
    if (page.isClosed()) continue;
    try {
      const agent = await withTimeout(page.evaluate("navigator.userAgent"), 5000, "Reading the user agent");
      // A page may have replaced the value: only a plain header line is taken.
      userAgent = typeof agent === "string" && /^[\x20-\x7e]{1,512}$/.test(agent) ? agent : "";
      return userAgent;
    } catch (error) {
      // A busy or closing tab; try the next one, or go without.
    }
  }
  return "";
}

// A capture moves a screen about every tenth of a second and waits for the pictures
// of each screen before it shoots: pictures marked loading="lazy" are fetched this
// far ahead (Chromium's own margin is about one screen), so they have usually
// arrived by the time they come into view. The pictures are the page's own and all
// of them would be fetched on the way down anyway.
const kLazyPictureMarginPx = 4000;
function lazyPictureMargin() {
  const kinds = ["Unknown", "Offline", "Slow2G", "2G", "3G", "4G"];
  return `--blink-settings=${kinds.map((k) => `lazyLoadingImageMarginPx${k}=${kLazyPictureMarginPx}`).join(",")}`;
}

let confinedFolder = null;
let fileRouteInstalled = false;
const refusedFileReads = [];
const kRefusedFileReadsKept = 500;

// Whether a file: address names a file inside the confined folder once every link
// on its way is followed; a missing file is judged by the folder it would be in.
function fileReadAllowed(address) {
  if (confinedFolder === null) return true;
  let target;
  try {
    const parsed = new URL(address);
    if (parsed.hostname !== "" && parsed.hostname !== "localhost") return false;
    target = url.fileURLToPath(parsed);
  } catch (error) {
    return false;
  }
  let resolved;
  try {
    resolved = fs.realpathSync(target);
  } catch (error) {
    try {
      resolved = path.join(fs.realpathSync(path.dirname(target)), path.basename(target));
    } catch (ignored) {
      return false;
    }
  }
  return resolved === confinedFolder || resolved.startsWith(confinedFolder + path.sep);
}

function routeFileRead(route) {
  const address = route.request().url();
  if (fileReadAllowed(address)) return route.continue().catch(() => {});
  if (refusedFileReads.length < kRefusedFileReadsKept) refusedFileReads.push(address);
  return route.abort("accessdenied").catch(() => {});
}

function isRoot() {
  return typeof process.getuid === "function" && process.getuid() === 0;
}

const ops = {
  async launch(r) {
    if (context) throw new BridgeError("error", "The browser is already open.");
    fs.mkdirSync(r.userDataDir, { recursive: true, mode: 0o700 });
    const args = [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-features=Translate,MediaRouter",
      "--password-store=basic",
      lazyPictureMargin(),
    ];
    // Chromium's sandbox stays on for ordinary users; as root it will not start with it.
    const sandbox = !isRoot();
    const watch = watchBrowserStart(r.userDataDir);
    const launching = chromium.launchPersistentContext(r.userDataDir, {
      executablePath: r.executablePath,
      headless: !!r.headless,
      viewport: { width: r.viewportWidth, height: r.viewportHeight },
      chromiumSandbox: sandbox,
      args,
      timeout: r.timeoutMs,
      handleSIGINT: false,
      handleSIGTERM: false,
      handleSIGHUP: false,
    });
    try {
      context = await Promise.race([launching, watch.gone]);
    } finally {
      watch.stop();
    }
    context.on("page", track);
    context.on("close", () => {
      browserGone = true;
      if (!shuttingDown) send({ event: "browser_closed" });
    });
    for (const page of context.pages()) track(page);
    if (pages.size === 0) track(await context.newPage());
    return { sandbox, pages: [...pages.keys()] };
  },

  async pages() {
    if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
    for (const page of context.pages()) track(page);
    return [...pages.entries()].filter(([, p]) => !p.isClosed()).map(([id]) => id);
  },

  async newPage() {
    if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
    return track(await context.newPage());
  },

  async goto(r) {
    const page = pageOf(r);
    let response;
    try {
      response = await page.goto(r.url, { waitUntil: r.waitUntil || "load", timeout: r.timeoutMs });
    } catch (error) {
      if (!(error && error.name === "TimeoutError") && (await tabCrashed(page))) {
        throw new BridgeError("closed", "The browser tab crashed.");
      }
      throw error;
    }
    return {
      url: page.url(),
      status: response ? response.status() : 0,
      statusText: response ? response.statusText() : "",
    };
  },

  async waitForLoadState(r) {
    const page = pageOf(r);
    try {
      await page.waitForLoadState(r.state, { timeout: r.timeoutMs });
      return true;
    } catch (error) {
      if (error && error.name === "TimeoutError") return false;
      throw error;
    }
  },

  async evaluate(r) {
    const page = pageOf(r);
    const value = await withTimeout(evaluateScript(page, r.script, r.arg), r.timeoutMs, "A page script");
    return value === undefined ? null : value;
  },

  // A frame of another origin cannot be read by the page's scripts, but the
  // browser reaches it: the script runs in each such frame, and what it returns is
  // handed to the frame element in the page as its __tkvOtherOriginCopy. A frame
  // that cannot be reached (gone, or not answering) is left as it was. Returns the
  // number of frames copied.
  async copyOtherOriginFrames(r) {
    const page = pageOf(r);
    const argument = r.arg === undefined ? "undefined" : JSON.stringify(r.arg);
    const expression = `(${r.script})(${argument})`;
    const copy = async () => {
      let copied = 0;
      for (const frame of page.frames()) {
        if (frame === page.mainFrame()) continue;
        let owner = null;
        try {
          owner = await frame.frameElement();
          const readable = await owner.evaluate((el) => {
            try {
              return !!el.contentDocument;
            } catch (error) {
              return false;
            }
          });
          if (readable) continue;
          const html = await withTimeout(frame.evaluate(expression), r.frameTimeoutMs, "A frame script");
          await owner.evaluate(
            (el, text) => {
              el.__tkvOtherOriginCopy = typeof text === "string" ? text : null;
            },
            html === undefined ? null : html,
          );
          if (typeof html === "string") copied += 1;
        } catch (error) {
          // The frame went away or never answered: the page names it as unread.
        } finally {
          if (owner) await owner.dispose().catch(() => {});
        }
      }
      return copied;
    };
    return await withTimeout(copy(), r.timeoutMs, "Reading the frames of other origins");
  },

  async screenshot(r) {
    const page = pageOf(r);
    if (!r.fullPage && (await withTimeout(viewportShot(page, r), r.timeoutMs, "A screenshot"))) return true;
    const options = { path: r.path, type: r.type || "png", timeout: r.timeoutMs, fullPage: !!r.fullPage };
    if (options.type === "jpeg" && r.quality) options.quality = r.quality;
    if (r.clip) options.clip = r.clip;
    await page.screenshot(options);
    return true;
  },

  async info(r) {
    const page = pageOf(r);
    const size = page.viewportSize();
    return {
      url: page.url(),
      title: await withTimeout(page.title(), r.timeoutMs, "Reading the page title"),
      viewportWidth: size ? size.width : 0,
      viewportHeight: size ? size.height : 0,
    };
  },

  async content(r) {
    return await withTimeout(pageOf(r).content(), r.timeoutMs, "Reading the page");
  },

  async network(r) {
    pageOf(r);
    const now = Date.now();
    const traffic = network.get(r.page) || { inflight: 0, lastActivity: now, lastData: now };
    return { inflight: traffic.inflight, idleMs: now - traffic.lastActivity, dataIdleMs: now - traffic.lastData };
  },

  // Aborts every request of the tab, navigations too; an aborted navigation leaves
  // the tab on its document instead of an error page.
  async blockRequests(r) {
    await pageOf(r).route("**/*", (route) => route.abort("aborted").catch(() => {}));
    return true;
  },

  // Stops what the tab is still loading, as the browser's stop button does: a style
  // sheet whose server never answers otherwise keeps the page from being drawn.
  // The browser's own stop needs no script context, so it also holds while the
  // document is still being replaced.
  async stopLoading(r) {
    const page = pageOf(r);
    if (!devtools.has(page)) devtools.set(page, await page.context().newCDPSession(page));
    await withTimeout(devtools.get(page).send("Page.stopLoading"), r.timeoutMs, "Stopping the page load");
    return true;
  },

  // A saved page is read as the program reads it: only files inside its own folder,
  // links followed, so a frame, object or embed cannot show another file of the
  // reader's. The route is the context's, so it holds for every tab and frame.
  async confineFileReads(r) {
    if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
    confinedFolder = fs.realpathSync(r.folder);
    if (!fileRouteInstalled) {
      fileRouteInstalled = true;
      await context.route((address) => address.protocol === "file:", routeFileRead);
    }
    return true;
  },

  async takeRefusedFileReads() {
    return refusedFileReads.splice(0, refusedFileReads.length);
  },

  async bringToFront(r) {
    await pageOf(r).bringToFront();
    return true;
  },

  // The offline copy's assets: what a tab already received, else a download with
  // the context's cookies.
  async request(r) {
    if (!context || browserGone) throw new BridgeError("closed", "The browser was closed.");
    return (await heldAnswer(r)) || (await download(r));
  },

  async close() {
    await shutdown(0);
    return true;
  },
};

async function handle(line) {
  let request;
  try {
    request = JSON.parse(line);
  } catch (error) {
    send({ id: null, ok: false, kind: "error", error: "The bridge received a line that is not JSON." });
    return;
  }
  const op = ops[request.op];
  if (!op) {
    send({ id: request.id, ok: false, kind: "error", error: `Unknown bridge operation ${request.op}.` });
    return;
  }
  try {
    const result = await op(request);
    send({ id: request.id, ok: true, result: result === undefined ? null : result });
  } catch (error) {
    let kind = error instanceof BridgeError ? error.kind : "error";
    if (error && error.name === "TimeoutError") kind = "timeout";
    const message = String((error && error.message) || error);
    // A crashed tab is as gone as a closed one: the program ends with the same sentence.
    if (
      kind === "error" &&
      (browserGone || /has been closed|Target closed|browser has disconnected|crashed/i.test(message))
    )
      kind = "closed";
    send({ id: request.id, ok: false, kind, error: message.split("\n")[0] });
  }
}

async function shutdown(code) {
  if (shuttingDown) return;
  shuttingDown = true;
  if (context && !browserGone) {
    try {
      await withTimeout(context.close(), 10000, "Closing the browser");
    } catch (error) {
      // The program is leaving; Playwright kills what it could not close.
    }
  }
  process.exit(code);
}

const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
input.on("line", (line) => {
  if (line.trim()) handle(line);
});
input.on("close", () => shutdown(0));
process.on("SIGTERM", () => shutdown(0));
process.on("SIGINT", () => {}); // the program decides; a terminal's Ctrl+C reaches us too
process.on("unhandledRejection", () => {});
