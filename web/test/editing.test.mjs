// Edits typed in the page: the engine's worker keeps its own copy of the
// text and follows the edits, and the page carries its diagnostics through
// the changes it gets; a short text is checked on the page itself instead.
// After every edit, the results shown must equal a full check of the text
// as it now stands, whichever checked it.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { after, before, test } from "node:test";
import { andSettled, hasLint, launch, openFile, pageResults, runLint, withPage } from "./harness.mjs";
import { writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// A plan with a problem now and then, so that edits move problems that
// lie before, after and around them.
const plan = Array.from({ length: 60 }, (_, i) => (i % 7 === 3 ? "PNB 10" : i % 11 === 5 ? "XYZ 1" : `MIS 1 ${i * 10}`));

// Puts the cursor at `column` (1-based) of `line`, as a click there
// would, and gives the editor the focus.
async function cursorAt(tab, line, column = 1) {
  await tab.evaluate((line, column) => {
    const { view } = window.sondrelPage.editor;
    view.dispatch({ selection: { anchor: view.state.doc.line(line).from + column - 1 } });
    view.focus();
  }, line, column);
}

async function press(tab, key, times = 1, modifier = null) {
  if (modifier) await tab.keyboard.down(modifier);
  for (let i = 0; i < times; ++i) await tab.keyboard.press(key);
  if (modifier) await tab.keyboard.up(modifier);
}

// Each edit as a person makes it, one after the other on the same text.
const edits = [
  ["typed at the start", async (tab) => {
    await cursorAt(tab, 1);
    await tab.keyboard.type("PNB 10\nXYZ 2\n");
  }],
  ["typed in the middle of a line", (tab) => cursorAt(tab, 20, 4).then(() => tab.keyboard.type("9"))],
  ["a line split in two", (tab) => cursorAt(tab, 30, 4).then(() => press(tab, "Enter"))],
  ["two lines joined", (tab) => cursorAt(tab, 12).then(() => press(tab, "Backspace"))],
  ["lines removed across a problem", async (tab) => {
    await cursorAt(tab, 8, 3);
    await press(tab, "ArrowDown", 4, "Shift");
    await press(tab, "Delete");
  }],
  ["a selection across lines typed over", async (tab) => {
    await cursorAt(tab, 40, 5);
    await press(tab, "ArrowDown", 3, "Shift");
    await tab.keyboard.type("PFD 1 2500\nMPS 7");
  }],
  ["typed at the end", async (tab) => {
    await cursorAt(tab, 1);
    await press(tab, "End", 1, "Control");
    await tab.keyboard.type("\nXYZ 7");
  }],
  ["three edits undone", (tab) => press(tab, "z", 3, "Control")],
  // Ctrl+Y: headless Chromium takes Ctrl+Shift+Z as one more undo.
  ["one redone", (tab) => press(tab, "y", 1, "Control")],
  ["everything replaced", async (tab) => {
    await press(tab, "a", 1, "Control");
    await tab.keyboard.type("MPS 2\nPNB 10");
  }],
];

// Where the edited text is checked: the page checks texts of at most
// `checkHereUpTo` characters itself. With the limit at the opened text's
// length, edits that lengthen it are checked by the worker and those that
// shorten it by the page, so the two take turns on the same text.
const roads = [
  ["by the worker", () => 0],
  ["on the page", () => 1e9],
  ["by either, as the text's length crosses the limit", (opened) => opened.length],
];

// Checks that the page shows `text` (the editor's, now written to `file`)
// as a full check of it: its report, each problem's underline over the
// characters its columns name, and those underlines alone.
async function shownAsChecked(tab, file, text, name) {
  writeFileSync(file, text);
  const { report } = await pageResults(tab);
  assert.deepEqual(report, runLint(file), name);
  // Each problem's underline covers the characters its columns name.
  const lines = text.split("\n");
  const underlined = await tab.evaluate(() => {
    const { editor, ranges } = window.sondrelPage;
    return ranges.map(([from, to]) => editor.doc().sliceString(from, to));
  });
  assert.deepEqual(underlined, report.files[0].diagnostics.map((d) => [...lines[d.line - 1]].slice(d.column - 1, d.end_column - 1).join("")), name);
  // And the editor underlines those, and only those (a short text is
  // shown whole).
  const { shown, expected } = await tab.evaluate(() => {
    const { editor, ranges, report } = window.sondrelPage;
    const byPlace = (a, b) => a.from - b.from || a.to - b.to || a.message.localeCompare(b.message);
    return {
      shown: editor.shownDiagnostics().sort(byPlace),
      expected: report.files[0].diagnostics.map(({ severity, message }, i) => ({ from: ranges[i][0], to: ranges[i][1], severity, message })).sort(byPlace),
    };
  });
  assert.deepEqual(shown, expected, name);
}

for (const [road, limit] of roads) {
  test(`checked ${road}: after each edit, the problems and their places equal a full check of the text`, async () => {
    assert.ok(hasLint, "sondrel-lint is needed for the full check");
    await withPage(browser, {}, async (tab) => {
      const opened = `${plan.join("\n")}\n`;
      const file = writePlans({ "edited.txt": opened })["edited.txt"];
      await openFile(tab, file);
      await tab.waitForFunction(() => globalThis.sondrelEngine.engine !== null);
      const checkedBefore = await tab.evaluate((upTo) => {
        window.sondrelPage.checkHereUpTo = upTo;
        return { here: window.sondrelPage.checksHere, all: window.sondrelPage.checks };
      }, limit(opened));
      // The opened text as the worker checked it, then each edit.
      await shownAsChecked(tab, file, opened, "opened");
      let previous = opened;
      for (const [name, edit] of edits) {
        await andSettled(tab, () => edit(tab));
        const text = await tab.evaluate(() => window.sondrelPage.editor.text());
        assert.notEqual(text, previous, `${name}: the text did not change`);
        previous = text;
        await shownAsChecked(tab, file, text, name);
      }
      // The road taken was the one named.
      const checked = await tab.evaluate(() => ({ here: window.sondrelPage.checksHere, all: window.sondrelPage.checks }));
      const [here, byWorker] = [checked.here - checkedBefore.here, checked.all - checked.here - (checkedBefore.all - checkedBefore.here)];
      if (road === roads[0][0]) assert.equal(here, 0);
      else if (road === roads[1][0]) assert.equal(byWorker, 0);
      assert.ok(road === roads[0][0] || here > 0, "no check was made on the page");
      assert.ok(road === roads[1][0] || byWorker > 0, "no check was made by the worker");
    });
  });
}
