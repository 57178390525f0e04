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
  "deprecated.txt": "SAP 10\nMPS 2\n",
  "empty.txt": "",
});
const filesIn = (dir) => readdirSync(dir).filter((n) => n.endsWith(".txt")).sort().map((n) => join(dir, n));
const commandFiles = [
  join(examples, "mission.txt"),
  join(examples, "long_mission.txt"),
  ...filesIn(join(examples, "rejections")),
  // one file per kind of diagnostic
  ...filesIn(join(root, "tests", "lint", "cases")),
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

// The page's road against the program's: the same success, the same text
// printed (from the message echo on, or the error), the same files.
async function compareRoad(tab, file, output, unchecked) {
  await setUnchecked(tab, unchecked);
  await setOutputName(tab, output);
  const page = await pageResults(tab);
  const run = runSondrel(file, output, unchecked ? ["-n"] : []);
  assert.equal(page.ok, run.status === 0, `${basename(file)}: success differs (sondrel status ${run.status})`);
  assert.ok(run.stdout.endsWith(page.printed), `${basename(file)}: printed\n${page.printed}\nsondrel:\n${run.stdout}`);
  assert.equal(page.printedText, page.printed + (page.ok ? "" : `Application error: ${page.error}\n`));
  if (run.status === 0) {
    assert.ok(page.printed.length > 0);
    assert.equal(run.stderr, "");
    const downloads = await downloadAll(tab, async () => {
      await loadPage(tab);
      await openFile(tab, file);
      await setUnchecked(tab, unchecked);
      await setOutputName(tab, output);
    });
    assert.deepEqual([...downloads.keys()].sort(), [...run.files.keys()].sort(), `${basename(file)}: file names`);
    for (const [name, bytes] of run.files) assert.ok(bytes.equals(downloads.get(name)), `${basename(file)}: ${name} differs`);
  } else {
    assert.equal(run.stderr, `Application error: ${page.error}\n`);
    assert.deepEqual(page.buttons, [], `${basename(file)}: files offered although sondrel writes none`);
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

// An SBD file that cannot be written ends the program with a fatal stop.
// The page's form never asks for one (its output name holds no "/"), but
// its engine returns one as a result like any other and goes on.
test("a fatal stop is a result, and the engine goes on", async () => {
  const convert = (name) =>
    tab.evaluate((name) => {
      const { engine } = window.sondrelPage;
      const instance = engine.instance;
      const result = engine.convert(new TextEncoder().encode("MPS 2\n"), name, false);
      return { ...result, files: result.files.map((f) => f.name), sameInstance: engine.instance === instance };
    }, name);
  const stopped = await convert("no/such/out");
  assert.deepEqual(stopped, {
    ok: false, printed: "", error: "Open failed: No such file or directory (os error 44): no/such/out.0.sbd", files: [],
    sameInstance: true,
  });
  const after = await convert("after-stop");
  assert.equal(after.ok, true);
  assert.deepEqual(after.files, ["after-stop.0.sbd"]);
  assert.equal(after.sameInstance, true);
  assert.deepEqual(tab.errors, []);
});
