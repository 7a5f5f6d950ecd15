// The long article of the capture benchmark, shaped like a news or blog page:
// a sticky header, numbered passages of prose, and a lazily loaded picture after
// every 25th passage. Each picture is a distinct PNG (its number sets its colours),
// so that the offline copy stores every one. Used by article_server.js.
"use strict";
const zlib = require("zlib");

const kPassagesPerPicture = 25;
const kPictureWidth = 640;
const kPictureHeight = 300;

const kWords = (
  "the archive keeps every page of a long article so that readers can find its words again " +
  "later when the original site has changed or gone and nothing else holds them"
).split(" ");

// Deterministic prose: the same passage number always gives the same words.
function passageText(number) {
  let seed = (number * 2654435761) % 4294967296;
  const words = [];
  for (let i = 0; i < 24; i += 1) {
    seed = (seed * 69069 + 1) % 4294967296;
    words.push(kWords[Math.floor(seed / 65536) % kWords.length]);
  }
  return words.join(" ");
}

function articleHtml(passages) {
  const parts = [
    '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Bench article</title>',
    '<link rel="stylesheet" href="/style/article.css">',
    "</head><body>",
    '<header class="site"><span class="logo"></span>Bench Daily <nav>Home · World · Science</nav></header>',
    "<main><h1>A long article</h1>",
  ];
  for (let n = 1; n <= passages; n += 1) {
    parts.push(`<p id="p${n}">Passage ${n}. ${passageText(n)}.</p>`);
    if (n % kPassagesPerPicture === 0) {
      const k = n / kPassagesPerPicture;
      parts.push(
        `<figure><img loading="lazy" src="/picture/${k}.png" width="${kPictureWidth}" ` +
          `height="${kPictureHeight}" alt="Picture ${k}"><figcaption>Picture ${k}</figcaption></figure>`,
      );
    }
  }
  parts.push("</main></body></html>");
  return parts.join("\n");
}

// The style sheet names a picture and an imported sheet, as real sites do.
function styleSheet(name) {
  if (name === "article.css") {
    return (
      '@import url("print.css");\n' +
      "body{margin:0;font:16px/1.5 sans-serif;color:#222}\n" +
      "header.site{position:sticky;top:0;height:56px;line-height:56px;padding:0 24px;" +
      'background:#fff url("/picture/logo.png") no-repeat right center;border-bottom:1px solid #ccc;z-index:5}\n' +
      "header.site nav{display:inline;margin-left:32px;color:#555}\n" +
      "main{max-width:760px;margin:0 auto;padding:0 24px}\n" +
      "figure{margin:16px 0}figure img{display:block;background:#eee}\n"
    );
  }
  if (name === "print.css") return "@media print{header.site{position:static}}\n";
  return null;
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k += 1) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of horizontal bands whose colours follow from `number`.
function picturePng(number, width = kPictureWidth, height = kPictureHeight) {
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    const row = Buffer.alloc(1 + width * 3);
    const band = Math.floor(y / 20);
    for (let x = 0; x < width; x += 1) {
      row[1 + x * 3] = (number * 37 + band * 11) % 256;
      row[2 + x * 3] = (number * 91 + x) % 256;
      row[3 + x * 3] = (number * 53 + band * 29) % 256;
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

module.exports = { articleHtml, styleSheet, picturePng };
