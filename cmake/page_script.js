// Joins a page script with the pieces it includes, so that the browser receives
// one whole function expression and every piece stays a file that parses alone.
//
// `include("path.js")` names a file relative to the including one. Alone on a line
// (`include("path.js");`) it is replaced by that file's lines: declarations shared
// with the surrounding function, each file at most once in one script. Anywhere
// else it is replaced by the file in parentheses: a whole script called or passed
// as a value, which starts a scope of its own and so includes its pieces again.
// A whole script's closing semicolon is dropped.
//
// Run as a program: node page_script.js SOURCE OUTPUT [DEPFILE]
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const STATEMENT = /^\s*include\("([^"]+)"\);\s*$/;
const EXPRESSION = /\binclude\("([^"]+)"\)/g;

class IncludeError extends Error {}

// Returns {text, origins, files}: origins[i] is {file, line} (1-based) of output
// line i; files lists every file read, the source first. `sourceText`, when
// given, stands for the source file's content (a linter's unsaved buffer).
function assemblePageScript(source, sourceText) {
  const origins = [];
  const out = [];
  const files = [];
  const push = (text, file, line) => {
    out.push(text);
    origins.push({ file, line });
  };

  // `whole`: the file is a script of its own (the source, or one included as an
  // expression), which ends with its one expression.
  const expand = (file, included, chain, whole) => {
    const absolute = path.resolve(file);
    if (chain.includes(absolute)) {
      throw new IncludeError(`${[...chain, absolute].join(" includes ")}: a page script includes itself.`);
    }
    let text = chain.length === 0 ? sourceText : undefined;
    try {
      if (text === undefined) text = fs.readFileSync(absolute, "utf8");
    } catch (error) {
      const by = chain.length ? ` (included by ${chain[chain.length - 1]})` : "";
      throw new IncludeError(`${absolute}${by} cannot be read: ${error.message}`);
    }
    if (!files.includes(absolute)) files.push(absolute);
    const lines = text.replace(/\s+$/, "").split("\n");
    // A script is one expression, which the formatter ends with a semicolon; the
    // browser receives it inside a call, where a semicolon cannot stand.
    if (whole) lines[lines.length - 1] = lines[lines.length - 1].replace(/;$/, "");
    const here = (name) => path.resolve(path.dirname(absolute), name);
    lines.forEach((line, index) => {
      const number = index + 1;
      const statement = STATEMENT.exec(line);
      if (statement) {
        const target = here(statement[1]);
        if (included.has(target)) return;
        included.add(target);
        expand(target, included, [...chain, absolute], false);
        return;
      }
      const parts = line.split(EXPRESSION);
      if (parts.length === 1) {
        push(line, absolute, number);
        return;
      }
      // split() leaves the text between the calls at even places and the names at odd ones.
      let open = parts[0];
      for (let i = 1; i < parts.length; i += 2) {
        push(open + "(", absolute, number);
        expand(here(parts[i]), new Set(), [...chain, absolute], true);
        open = ")" + parts[i + 1];
      }
      push(open, absolute, number);
    });
  };

  expand(source, new Set(), [], true);
  return { text: out.join("\n") + "\n", origins, files };
}

// Make's rule of one output and the files it was made of, for Ninja to rebuild on
// a change to any included piece.
function depfileText(output, files) {
  const escape = (name) => name.replace(/([ #$])/g, "\\$1");
  return `${escape(output)}: ${files.map(escape).join(" ")}\n`;
}

function main(argv) {
  const [source, output, depfile] = argv;
  if (!source || !output) {
    process.stderr.write("usage: node page_script.js SOURCE OUTPUT [DEPFILE]\n");
    return 2;
  }
  let assembled;
  try {
    assembled = assemblePageScript(source);
  } catch (error) {
    if (!(error instanceof IncludeError)) throw error;
    process.stderr.write(error.message + "\n");
    return 1;
  }
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output, assembled.text);
  if (depfile) fs.writeFileSync(depfile, depfileText(path.resolve(output), assembled.files));
  return 0;
}

module.exports = { assemblePageScript, IncludeError };

if (require.main === module) process.exitCode = main(process.argv.slice(2));
