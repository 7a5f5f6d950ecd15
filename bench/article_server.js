// The loopback server of the capture benchmark's article (article_page.js).
//   /article?passages=N   the page with N passages
//   /picture/K.png        picture K, answered after the delay like a slow image host
//   /style/NAME.css       the style sheets
// Usage: node article_server.js [DELAY_MS]. Prints "port N" once it listens on
// 127.0.0.1, then serves until it is killed.
"use strict";
const http = require("http");
const { articleHtml, styleSheet, picturePng } = require("./article_page");

const delayMs = Number(process.argv[2] || 150);
const pictures = new Map();

function picture(key) {
  if (!pictures.has(key)) pictures.set(key, key === "logo" ? picturePng(0, 48, 48) : picturePng(Number(key)));
  return pictures.get(key);
}

const server = http.createServer((request, response) => {
  const address = new URL(request.url, "http://127.0.0.1");
  const send = (status, type, body) => {
    response.writeHead(status, {
      "Content-Type": type,
      "Content-Length": Buffer.byteLength(body),
      "Cache-Control": "max-age=3600",
    });
    response.end(body);
  };
  if (address.pathname === "/article") {
    send(200, "text/html; charset=utf-8", articleHtml(Number(address.searchParams.get("passages") || 800)));
    return;
  }
  const pictureMatch = /^\/picture\/(\d+|logo)\.png$/.exec(address.pathname);
  if (pictureMatch) {
    setTimeout(() => send(200, "image/png", picture(pictureMatch[1])), delayMs);
    return;
  }
  const styleMatch = /^\/style\/([a-z]+\.css)$/.exec(address.pathname);
  const css = styleMatch ? styleSheet(styleMatch[1]) : null;
  if (css !== null) {
    send(200, "text/css; charset=utf-8", css);
    return;
  }
  send(404, "text/plain", "not found");
});

server.listen(0, "127.0.0.1", () => console.log(`port ${server.address().port}`));
