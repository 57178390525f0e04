// The problems as an operator meets them in a long plan: errors first,
// the first error above the fold, a key to the next error, findings about
// the whole file and line ends that are not line feeds said in words.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { andSettled, launch, openFile, pageResults, press, runLint, withPage } from "./harness.mjs";
import { planText, writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// A 3,000-line plan with hundreds of warnings and one error, on line 2,501.
const lines = planText(3000).split("\n");
for (let i = 10; i < 2000; i += 3) lines[i] = "SAP 10";
lines[2500] = "XYZ 1";
const plans = writePlans({
  "long.txt": lines.join("\n"),
  "empty.txt": "",
  "cr_ends.txt": "// plan for F0123\rMPS 2\rMIS 1 500\r",
  "nul.txt": "MPS 2\0\n",
});

const listed = (tab) =>
  tab.$$eval("#diagnostics .diagnostic", (items) => items.map((i) => `${i.querySelector(".severity").textContent} ${i.querySelector(".where").textContent}`));

test("errors first: listed first, shown above the fold beside the editor, reached by F8 across the whole text", async () => {
  await withPage(browser, { viewport: { width: 1280, height: 800 } }, async (tab) => {
    await openFile(tab, plans["long.txt"]);
    const { report } = await pageResults(tab);
    assert.deepEqual(report, runLint(plans["long.txt"]));
    assert.equal(report.errors, 1);
    assert.equal((await listed(tab))[0], "\u2716 Error line 2501, column 1");
    assert.match((await listed(tab))[1], /^\u26A0 Warning line 11,/);

    const first = await tab.$eval("#first-error", (e) => ({ text: e.textContent, bottom: e.getBoundingClientRect().bottom, hidden: e.hidden }));
    assert.equal(first.hidden, false);
    assert.match(first.text, /^First error, line 2501, column 1: unknown command 'XYZ'/);
    assert.ok(first.bottom <= 800, `the first error is drawn down to ${first.bottom} of 800`);
    assert.equal(await tab.$eval("#status-counts", (e) => e.textContent), `1 error, ${report.warnings} warnings`);

    // One severity at a time.
    await tab.click("#shown-warning");
    const warnings = await listed(tab);
    assert.ok(warnings.every((w) => w.startsWith("\u26A0")) && warnings.length === 100, warnings.slice(0, 3).join("; "));
    assert.equal(await tab.$eval("#diagnostics .more", (e) => e.textContent), `Show the other ${report.warnings - 100} problems`);
    await tab.click("#shown-error");
    assert.deepEqual(await listed(tab), ["\u2716 Error line 2501, column 1"]);

    // From the top, F8 passes every warning and goes to the error, far
    // past the lines around the view; again, it comes round to it.
    await tab.evaluate(() => window.sondrelPage.editor.view.focus());
    await press(tab, "Control+Home");
    for (let i = 0; i < 2; ++i) {
      await press(tab, "F8");
      await tab.waitForFunction(() => document.getElementById("cursor-place").textContent === "Line 2,501, column 4");
      assert.equal(await tab.evaluate(() => {
        const { state } = window.sondrelPage.editor.view;
        return state.sliceDoc(state.selection.main.from, state.selection.main.to);
      }), "XYZ");
    }
    // A click on the first error goes there too.
    await press(tab, "Control+Home");
    await tab.waitForFunction(() => document.getElementById("cursor-place").textContent === "Line 1, column 1");
    await tab.click("#first-error");
    await tab.waitForFunction(() => document.getElementById("cursor-place").textContent === "Line 2,501, column 4");
  });
});

test("a finding about the whole file is about the file, not line 0; a fresh empty page says nothing is wrong yet", async () => {
  await withPage(browser, {}, async (tab) => {
    assert.equal(await tab.$eval("#summary", (e) => e.textContent), "none yet: type commands, or open a command file");
    assert.deepEqual(await listed(tab), []);
    await openFile(tab, plans["empty.txt"]);
    assert.deepEqual(await listed(tab), ["\u26A0 Warning the file"]);
    assert.equal(await tab.$eval("#summary", (e) => e.textContent), "0 errors, 1 warning");
  });
});

test("a file of lone CR line ends is said to be one, and its CRs made line feeds on request; control characters are named in letters", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, plans["nul.txt"]);
    assert.deepEqual(await tab.$$eval(".cm-specialChar", (marks) => marks.map((m) => m.textContent)), ["NUL"]);

    await openFile(tab, plans["cr_ends.txt"]);
    // To sondrel the whole file is one comment line: nothing to report
    // but the line ends.
    assert.deepEqual((await pageResults(tab)).report, runLint(plans["cr_ends.txt"]));
    assert.match(await tab.$eval("#file-notice", (e) => e.textContent), /cr_ends\.txt seems to use CR line ends.*reads it as one line/);
    assert.deepEqual(await tab.$$eval(".cm-specialChar", (marks) => marks.map((m) => m.textContent)), ["CR", "CR", "CR"]);
    await andSettled(tab, () => tab.click("#convert-cr"));
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), "// plan for F0123\nMPS 2\nMIS 1 500\n");
    assert.equal(await tab.$eval("#file-notice", (e) => e.hidden), true);
    assert.equal(await tab.evaluate(() => window.sondrelPage.modified), true);
  });
});

test("a focused problem's focus ring is drawn whole inside the list", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, plans["long.txt"]);
    await tab.focus("#diagnostics .diagnostic");
    const { ring, list } = await tab.evaluate(() => {
      const entry = document.activeElement;
      const style = getComputedStyle(entry);
      const out = parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
      const r = entry.getBoundingClientRect();
      const box = document.getElementById("diagnostics");
      const b = box.getBoundingClientRect();
      return {
        ring: { left: r.left - out, right: r.right + out, top: r.top - out, width: parseFloat(style.outlineWidth) },
        list: { left: b.left + box.clientLeft, right: b.left + box.clientLeft + box.clientWidth, top: b.top + box.clientTop },
      };
    });
    assert.ok(ring.width >= 2, "no focus ring");
    assert.ok(ring.left >= list.left && ring.right <= list.right && ring.top >= list.top, JSON.stringify({ ring, list }));
  });
});
