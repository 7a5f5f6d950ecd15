// The build's page-script joiner, on small script files written for each case.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { assemblePageScript, IncludeError } = require("../../cmake/page_script.js");

const joiner = path.join(__dirname, "../../cmake/page_script.js");
const folders = [];
test.after(() => {
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

function folderWith(files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tkv-page-script-"));
  folders.push(folder);
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.writeFileSync(path.join(folder, name), text);
  }
  return folder;
}

// The scripts end as the formatter writes them, with a semicolon that the call
// the browser makes of a script cannot hold.
test("a piece comes once into a scope, again into each whole script called in it", () => {
  const folder = folderWith({
    "shared/helpers.js": "function helper1() {\n  return 1;\n}\n",
    "finder.js": '() => {\n  include("shared/helpers.js");\n  return helper1() + 1;\n};\n',
    "prologue.js": 'include("shared/helpers.js");\nconst found2 = include("finder.js")();\n',
    "main.js":
      '(x) => {\n  include("shared/helpers.js");\n  include("prologue.js");\n  include("prologue.js");\n' +
      '  return [helper1(), found2, include("finder.js")(), x];\n};\n\n',
  });
  const joined = assemblePageScript(path.join(folder, "main.js"));
  // Once in main's scope, once in each of the two calls of the finder.
  assert.equal(joined.text.match(/function helper1\(\)/g).length, 3);
  assert.equal(joined.text.match(/const found2/g).length, 1);
  assert.doesNotMatch(joined.text, /include\(/);
  assert.deepEqual(eval(`(${joined.text})(4)`), [1, 2, 2, 4]);
  // Each line of the joined text names the file and the line it came from.
  const lines = joined.text.split("\n");
  const at = lines.indexOf("const found2 = (");
  assert.deepEqual(joined.origins[at], { file: path.join(folder, "prologue.js"), line: 2 });
  assert.deepEqual(joined.origins[at + 1], { file: path.join(folder, "finder.js"), line: 1 });
  assert.deepEqual(
    joined.files.map((file) => path.relative(folder, file)),
    ["main.js", "shared/helpers.js", "prologue.js", "finder.js"],
  );
});

test("a missing or circular piece is an error that names the files", () => {
  const folder = folderWith({
    "missing.js": '() => {\n  include("gone.js");\n}\n',
    "loop_a.js": 'include("loop_b.js");\n',
    "loop_b.js": 'include("loop_a.js");\n',
  });
  assert.throws(
    () => assemblePageScript(path.join(folder, "missing.js")),
    (error) =>
      error instanceof IncludeError && error.message.includes("gone.js") && error.message.includes("missing.js"),
  );
  assert.throws(
    () => assemblePageScript(path.join(folder, "loop_a.js")),
    (error) =>
      error instanceof IncludeError && /loop_a\.js includes .*loop_b\.js includes .*loop_a\.js/.test(error.message),
  );
});

test("the program writes the joined script and the files it was made of, or fails", () => {
  const folder = folderWith({
    "piece.js": "const piece = 1;\n",
    "main.js": '() => {\n  include("piece.js");\n  return piece;\n}\n',
    "broken.js": '() => {\n  include("nowhere.js");\n}\n',
  });
  const out = path.join(folder, "out/main.js");
  execFileSync(process.execPath, [joiner, path.join(folder, "main.js"), out, out + ".d"]);
  assert.equal(fs.readFileSync(out, "utf8"), "() => {\nconst piece = 1;\n  return piece;\n}\n");
  assert.equal(
    fs.readFileSync(out + ".d", "utf8"),
    `${out}: ${path.join(folder, "main.js")} ${path.join(folder, "piece.js")}\n`,
  );
  assert.throws(
    () => execFileSync(process.execPath, [joiner, path.join(folder, "broken.js"), out], { stdio: "pipe" }),
    (error) => error.status === 1 && error.stderr.toString().includes("nowhere.js"),
  );
});
