// The page in a real browser: for a table of command files, its
// diagnostics equal sondrel-lint's, and every file it offers equals, byte
// for byte, the file sondrel writes for the same input and output name.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  downloadAll, hasLint, launch, loadPage, openFile, openPage, pageResults, root, runLint, runLintCatalogue, runSondrel, setOutputName,
  setUnchecked,
} from "./harness.mjs";
import { planText, writePlans } from "./plans.mjs";

const examples = join(root, "examples");
const generated = writePlans({
  "plan_2000.txt": planText(2000),
  "crlf_bom.txt": "\uFEFFMPS 2\r\nMIS 1 500\r\n; note\r\n",
  "cr_only.txt": "MPS 2\rMIS 1 500\rARR 10\r",
  "deprecated.txt": "SAP 10\nMPS 2\n",
  "empty.txt": "",
});
const filesIn = (dir) => readdirSync(dir).filter((n) => n.endsWith(".txt")).sort().map((n) => join(dir, n));
const commandFiles = [
  join(examples, "mission.txt"),
  join(examples, "long_mission.txt"),
  ...filesIn(join(examples, "rejections")),
  // one file per kind of diagnostic
  ...filesIn(join(root, "tests", "lint_engine", "cases")),
  ...Object.values(generated),
];

let browser;
let tab;
before(async () => {
  browser = await launch();
  tab = await openPage(browser);
});
after(async () => {
  await browser?.close();
});

// The page's run against the program's: the same status, the same text
// on each stream, shown in order after the command line, and the same
// files.
async function compareRoad(tab, file, output, unchecked) {
  await setUnchecked(tab, unchecked);
  await setOutputName(tab, output);
  const page = await pageResults(tab);
  const run = runSondrel(file, output, unchecked ? ["-n"] : []);
  const name = basename(file);
  assert.equal(page.status, run.status, `${name}: status`);
  assert.equal(page.stdout, run.stdout, `${name}: standard output`);
  assert.equal(page.stderr, run.stderr, `${name}: standard error`);
  assert.equal(page.statusText, `Exit status ${run.status}`);
  const command = `$ sondrel ${unchecked ? "-n " : ""}${name} ${output}\n`;
  assert.equal(page.printedText, command + page.output.map((p) => p.text).join(""));
  if (run.status === 0) {
    assert.ok(page.stdout.length > 0);
    const downloads = await downloadAll(tab, async () => {
      await loadPage(tab);
      await openFile(tab, file);
      await setUnchecked(tab, unchecked);
      await setOutputName(tab, output);
    });
    assert.deepEqual([...downloads.keys()].sort(), [...run.files.keys()].sort(), `${name}: file names`);
    for (const [fileName, bytes] of run.files) assert.ok(bytes.equals(downloads.get(fileName)), `${name}: ${fileName} differs`);
  } else {
    assert.deepEqual(page.buttons, [], `${name}: files offered although sondrel ends with status ${run.status}`);
  }
}

describe("command files", () => {
  for (const file of commandFiles) {
    test(basename(file), async () => {
      await setUnchecked(tab, false);
      await openFile(tab, file);
      const { report } = await pageResults(tab);
      assert.ok(hasLint, "sondrel-lint is needed to compare the diagnostics");
      assert.deepEqual(report, runLint(file));
      assert.equal(await tab.$eval("#output-name", (i) => i.value), basename(file));
      await compareRoad(tab, file, basename(file), false);
      await compareRoad(tab, file, "out-name", true);
      assert.deepEqual(tab.errors, []);
      assert.deepEqual(tab.refused, []);
    });
  }
});

test("the catalogue is sondrel-lint's", async () => {
  const page = await tab.evaluate(() => window.sondrelPage.catalogue);
  assert.equal(page.commands.length, 221);
  assert.deepEqual(page, runLintCatalogue());
});
