// Command files made for the tests, written to a scratch folder.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Commands the float accepts, with a value that changes from line to line.
const accepted = [
  (i) => `MPC ${i % 50000}`,
  (i) => `PFD ${i % 3} ${(i * 7) % 2100}`,
  (i) => `TDD ${i % 50000}`,
  (i) => `PNB ${(i % 10000).toString(16).toUpperCase()}`,
  (i) => `MIS 1 ${i % 2100}`,
];

// A plan of `count` lines: accepted commands with a comment line and an
// empty line now and then.
export function planText(count) {
  const lines = [];
  for (let i = 0; i < count; ++i) {
    if (i % 50 === 0) lines.push(`// part ${i / 50}`);
    else if (i % 97 === 0) lines.push("");
    else lines.push(accepted[i % accepted.length](i));
  }
  return `${lines.join("\n")}\n`;
}

export function writePlans(files) {
  const dir = mkdtempSync(join(tmpdir(), "sondrel-web-plans-"));
  const paths = {};
  for (const [name, text] of Object.entries(files)) {
    paths[name] = join(dir, name);
    writeFileSync(paths[name], text);
  }
  return paths;
}
