// The engine the page's own thread checks with is made without a file
// system, as it never runs the program: for every command file of the
// examples and the lint cases, and for texts in other encodings and line
// ends, its check equals the full engine's, which the worker runs. The
// module is the built page's own.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { test } from "node:test";
import { CheckingEngine } from "../src/engine/checking-only.js";
import { Engine } from "../src/engine/engine.js";
import { pagePath, root } from "./harness.mjs";

// The engine script carries the module's bytes as base64, which for any
// module starts with its magic number, "\0asm".
const engineScript = readFileSync(join(dirname(pagePath), "sondrel-engine.js"), "utf8");
const module = new WebAssembly.Module(Buffer.from(engineScript.match(/"(AGFzbQ[A-Za-z0-9+/=]*)"/)[1], "base64"));

const filesIn = (dir) => readdirSync(dir).filter((n) => n.endsWith(".txt")).sort().map((n) => join(dir, n));
const inputs = [
  ...[join(root, "examples"), join(root, "examples", "rejections"), join(root, "tests", "lint_engine", "cases")].flatMap(filesIn)
    .map((file) => [basename(file), readFileSync(file)]),
  ["crlf_bom.txt", Buffer.from("\uFEFFMPS 2\r\nMIS 1 500\r\n; note\r\n")],
  ["latin1.txt", Buffer.from([0x4d, 0x50, 0x53, 0x20, 0x32, 0x0a, 0xe9, 0x0a])],
  ["empty.txt", Buffer.alloc(0)],
];

test("the engine made for checking only checks every text as the full engine does", () => {
  const full = new Engine(module);
  const checking = new CheckingEngine(module);
  assert.ok(inputs.length > 20);
  for (const [name, bytes] of inputs) assert.deepEqual(checking.lint(name, bytes), full.lint(name, bytes), name);
  for (const [name, index] of [["commands.txt", 0], ["plan", 12], ["", 3]]) {
    assert.equal(checking.sbdFileName(name, index), full.sbdFileName(name, index), `${name} ${index}`);
  }
  assert.deepEqual(checking.catalogue(), full.catalogue());
});
