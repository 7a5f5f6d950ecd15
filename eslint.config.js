// The JavaScript linter's rules: the recommended set, with the browser's globals
// for page scripts and Node's for the bridge, the benchmarks and the build tools.
// A page script is linted as the browser receives it, joined with the files it
// includes, and each message is reported at the line of the file that holds it;
// the included files answer for their own lines when they are linted themselves.
"use strict";

const path = require("node:path");
const js = require("@eslint/js");
const globals = require("globals");
const { assemblePageScript } = require("./cmake/page_script.js");

const joinedOrigins = new Map();

const pageScriptProcessor = {
  meta: { name: "page-script" },
  supportsAutofix: false,
  preprocess(text, filename) {
    const joined = assemblePageScript(filename, text);
    joinedOrigins.set(filename, joined.origins);
    return [{ text: joined.text, filename: path.basename(filename) }];
  },
  postprocess(messages, filename) {
    const origins = joinedOrigins.get(filename) || [];
    joinedOrigins.delete(filename);
    const own = path.resolve(filename);
    return messages[0].flatMap((message) => {
      if (!message.line) return [message];
      const start = origins[message.line - 1];
      if (!start || start.file !== own) return [];
      const end = message.endLine ? origins[message.endLine - 1] : undefined;
      // A fix's offsets count in the joined text, so none is offered.
      const mapped = { ...message, line: start.line };
      delete mapped.fix;
      delete mapped.suggestions;
      if (end && end.file === own) {
        mapped.endLine = end.line;
      } else {
        delete mapped.endLine;
        delete mapped.endColumn;
      }
      return [mapped];
    });
  },
};

module.exports = [
  { ignores: ["build*/**", "node_modules/**"] },
  js.configs.recommended,
  {
    rules: {
      // A catch that only says "not this way" needs no use of its error.
      "no-unused-vars": ["error", { caughtErrors: "none" }],
    },
  },
  {
    files: ["src/**/scripts/*.js"],
    plugins: { tkv: { processors: { "page-script": pageScriptProcessor } } },
    processor: "tkv/page-script",
  },
  {
    // The joined text is linted as a block inside the file; the linter reads the
    // file's own settings for a block that includes nothing.
    files: ["src/**/scripts/*.js", "src/**/scripts/*.js/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
    rules: {
      // A piece that scripts include declares for them, at its own top level.
      "no-unused-vars": ["error", { vars: "local", caughtErrors: "none" }],
    },
  },
  {
    files: ["bridge/**/*.js", "bench/**/*.js", "cmake/**/*.js", "tests/**/*.js", "eslint.config.js"],
    languageOptions: { sourceType: "commonjs", globals: globals.node },
  },
];
