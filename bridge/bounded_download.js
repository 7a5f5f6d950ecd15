// A GET with the browser context's cookies whose size bound holds while the body
// arrives: an endless or huge answer costs no more than the bound, because the
// transfer is cut as soon as the bytes read (after decompression) pass it.
// Playwright's own request interface reads the whole body before it answers.
"use strict";

const http = require("http");
const https = require("https");
const zlib = require("zlib");

const kMaxRedirects = 10;
const kRedirects = new Set([301, 302, 303, 307, 308]);

class DownloadError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

function decoded(response) {
  const encoding = String(response.headers["content-encoding"] || "")
    .trim()
    .toLowerCase();
  if (encoding === "gzip" || encoding === "x-gzip") return response.pipe(zlib.createGunzip());
  if (encoding === "deflate") return response.pipe(zlib.createInflate());
  if (encoding === "br") return response.pipe(zlib.createBrotliDecompress());
  return response;
}

// One request without following redirects: {status, headers, location, tooLarge, body}.
function getOnce(target, headers, maxBytes, deadline) {
  return new Promise((resolve, reject) => {
    let settled = false;
    let request = null;
    const settle = (error, value) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (request) request.destroy();
      if (error) reject(error);
      else resolve(value);
    };
    const remaining = Math.max(1, deadline - Date.now());
    const timer = setTimeout(
      () => settle(new DownloadError("timeout", `The download did not finish within the time limit.`)),
      remaining,
    );
    const client = target.protocol === "https:" ? https : http;
    request = client.get(target, { headers }, (response) => {
      const status = response.statusCode || 0;
      const base = { status, headers: response.headers, location: "", tooLarge: false, body: Buffer.alloc(0) };
      if (kRedirects.has(status) && response.headers.location) {
        settle(null, { ...base, location: String(response.headers.location) });
        return;
      }
      const declared = Number(response.headers["content-length"] || 0);
      if (maxBytes && declared > maxBytes) {
        settle(null, { ...base, tooLarge: true });
        return;
      }
      const chunks = [];
      let size = 0;
      const body = decoded(response);
      body.on("data", (chunk) => {
        size += chunk.length;
        if (maxBytes && size > maxBytes) {
          settle(null, { ...base, tooLarge: true });
          return;
        }
        chunks.push(chunk);
      });
      body.on("end", () => settle(null, { ...base, body: Buffer.concat(chunks) }));
      body.on("error", (error) => settle(error));
      response.on("error", (error) => settle(error));
    });
    request.on("error", (error) => settle(error));
  });
}

// GET `url` with the cookies that `context` holds for each address of the redirect
// chain; {status, url, headers, tooLarge, body}. A body above `maxBytes` is not
// kept (tooLarge); only http and https addresses are followed.
async function boundedDownload(context, url, { maxBytes, timeoutMs, userAgent }) {
  const deadline = Date.now() + (timeoutMs > 0 ? timeoutMs : 30000);
  let address = url;
  for (let hop = 0; ; hop += 1) {
    const target = new URL(address);
    if (target.protocol !== "http:" && target.protocol !== "https:") {
      throw new DownloadError("error", `Only http and https addresses are downloaded, not ${target.protocol}`);
    }
    const headers = { accept: "*/*", "accept-encoding": "gzip, deflate, br" };
    if (userAgent) headers["user-agent"] = userAgent;
    const cookies = await context.cookies(target.href);
    if (cookies.length) headers.cookie = cookies.map((c) => `${c.name}=${c.value}`).join("; ");
    const answer = await getOnce(target, headers, maxBytes, deadline);
    if (answer.location && hop < kMaxRedirects) {
      address = new URL(answer.location, target).href;
      continue;
    }
    return {
      status: answer.status,
      url: target.href,
      headers: answer.headers,
      tooLarge: answer.tooLarge,
      body: answer.body,
    };
  }
}

module.exports = { boundedDownload, DownloadError };
