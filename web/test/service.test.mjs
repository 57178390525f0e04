// The language service on the page: a hover with a command's catalogue
// entry, the did-you-mean fix taken from an underline's explanation,
// completion of a mnemonic, and each SBD message's size beside its first
// line, all from the engine.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { andSettled, launch, openFile, pageResults, runLint, withPage } from "./harness.mjs";
import { writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const text = `MPS 2\nMIZ 1 500\n${"MIS 1 500\n".repeat(30)}`;
const plans = writePlans({ "plan.txt": text });

const middleOf = (tab, selector) =>
  tab.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + Math.min(8, r.width / 2), y: r.top + r.height / 2 };
  });

test("hover shows a command's catalogue entry and its message; a quick fix takes the did-you-mean", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, plans["plan.txt"]);
    const first = await middleOf(tab, ".cm-line");
    await tab.mouse.move(first.x, first.y);
    await tab.waitForSelector(".cm-service-hover");
    const hover = await tab.$eval(".cm-service-hover", (e) => e.textContent);
    assert.match(hover, /^MPS: .*Takes 1 value, read in decimal/);
    assert.match(hover, /SBD message 1 of 2 · \d+ of 270 bytes$/);

    const underline = await middleOf(tab, ".cm-lintRange-error");
    await tab.mouse.move(underline.x, underline.y);
    await tab.waitForFunction(() => [...document.querySelectorAll(".cm-diagnosticAction")].some((b) => b.textContent === "Change to MIS"));
    await andSettled(tab, () => tab.evaluate(() =>
      [...document.querySelectorAll(".cm-diagnosticAction")].find((b) => b.textContent === "Change to MIS").click()));
    const fixed = text.replace("MIZ", "MIS");
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), fixed);
    assert.deepEqual((await pageResults(tab)).report, runLint(writePlans({ "plan.txt": fixed })["plan.txt"]));
  });
});

test("completion offers the mnemonics that begin with what is typed, and the one clicked is taken", async () => {
  await withPage(browser, {}, async (tab) => {
    await tab.waitForFunction(() => window.sondrelPage.lateLoaded);
    await tab.click(".cm-line");
    await tab.keyboard.type("MPS 2\nMI");
    await tab.waitForSelector(".cm-tooltip-autocomplete li");
    const offered = await tab.$$eval(".cm-tooltip-autocomplete li", (items) => items.map((i) => i.querySelector(".cm-completionLabel").textContent));
    assert.ok(offered.length > 1 && offered.every((label) => label.startsWith("MI")), offered.join(" "));
    assert.ok(offered.includes("MIS"), offered.join(" "));
    // A click, which the list takes however soon after it opened (a key is
    // not taken in its first moments, against a slip of the fingers).
    const items = await tab.$$(".cm-tooltip-autocomplete li");
    await andSettled(tab, () => items[offered.indexOf("MIS")].click());
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), "MPS 2\nMIS");
  });
});

test("each SBD message's number and size stand beside its first line, as the plan gives them", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, plans["plan.txt"]);
    const { plan } = runLint(plans["plan.txt"]).files[0];
    const marks = await tab.evaluate(() => [...document.querySelectorAll(".cm-message-mark")].map((mark) => {
      const { view } = window.sondrelPage.editor;
      return [view.state.doc.lineAt(view.posAtDOM(mark)).number, mark.textContent];
    }));
    assert.deepEqual(marks, plan.map((m, i) => [m.lines[0], `message ${i + 1} of ${plan.length} · ${m.bytes} of 270 bytes`]));
  });
});
