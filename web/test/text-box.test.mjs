// Until the page's script has run, a plain text box stands where the
// editor goes and takes the typing, and is checked as it is typed in. For
// a table of what a user may do
// before then, the page's script is held back, the user's actions are
// made, then the script is let in: the editor holds what the box held,
// with its selection and focus, and the page's results for that text are
// the programs' own.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { basename } from "node:path";
import { after, before, test } from "node:test";
import { launch, pageResults, press, runLint, runSondrel, withPage } from "./harness.mjs";
import { planText, writePlans } from "./plans.mjs";

const files = writePlans({ "dropped.txt": "MIS 1 500\nSAP 10\n", "picked.txt": "MPS 2\nPFD 2 1000\n" });

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// Drops `file` on the text box, as a file dragged from elsewhere is.
async function drop(tab, file, text) {
  await tab.evaluate((name, text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], name, { type: "text/plain" }));
    const box = document.getElementById("text-box");
    const dragged = { dataTransfer: transfer, bubbles: true, cancelable: true };
    // A drop the page does not take the browser opens in place of the
    // page.
    if (box.dispatchEvent(new DragEvent("dragover", dragged))) throw new Error("dragover not taken");
    if (box.dispatchEvent(new DragEvent("drop", dragged))) throw new Error("drop not taken");
  }, basename(file), text);
}

const typeText = (text) => (tab) => tab.keyboard.type(text);
const pressKeys = (...keys) => async (tab) => {
  for (const key of keys) await press(tab, key);
};
const click = (tab) => tab.click("#text-box");

// Each case: what the user does, and what the editor then holds: its
// text, its selection, whether it has the focus, and the file it names;
// a text that is not a file's is modified. The editor shows the box's last
// check, of the text it is made with, and does not check that text again.
const cases = [
  {
    name: "types lines with Enter",
    actions: [click, typeText("MIS 1 500"), pressKeys("Enter"), typeText("XYZ 7")],
    expect: { text: "MIS 1 500\nXYZ 7", anchor: 15, head: 15, focused: true },
  },
  {
    name: "moves the cursor and types in the middle",
    actions: [click, typeText("MIS 1 500\nPFD 2 1000"), pressKeys("ArrowUp", "Home"), typeText("MPS 2\n")],
    expect: { text: "MPS 2\nMIS 1 500\nPFD 2 1000", anchor: 6, head: 6, focused: true },
  },
  {
    name: "selects text and types over it",
    actions: [click, typeText("MIS 1 500"), pressKeys("Shift+ArrowLeft", "Shift+ArrowLeft", "Shift+ArrowLeft"), typeText("1000")],
    expect: { text: "MIS 1 1000", anchor: 10, head: 10, focused: true },
  },
  {
    name: "selects text backwards and leaves it selected",
    actions: [click, typeText("MIS 1 500\nMPS 2"), pressKeys("ArrowUp", "End", "Shift+ArrowLeft", "Shift+ArrowLeft")],
    expect: { text: "MIS 1 500\nMPS 2", anchor: 9, head: 7, focused: true },
  },
  {
    // The tenth line, though empty, widens the editor's line numbers.
    name: "types nine lines and starts a tenth",
    actions: [click, typeText("MPS 2\n".repeat(9))],
    expect: { text: "MPS 2\n".repeat(9), anchor: 54, head: 54, focused: true },
  },
  {
    name: "types more lines than the box shows",
    actions: [click, typeText("MPS 2\n".repeat(30))],
    expect: { text: "MPS 2\n".repeat(30), anchor: 180, head: 180, focused: true, inView: true },
  },
  {
    name: "types, then drops a file, which replaces the text once the user says so",
    actions: [click, typeText("MPS 2\n".repeat(9)), (tab) => drop(tab, files["dropped.txt"], "MIS 1 500\nSAP 10\n")],
    replace: true,
    expect: { file: files["dropped.txt"], anchor: 0, head: 0, focused: true },
  },
  {
    name: "picks a file, never having given the box the focus",
    actions: [async (tab) => (await tab.$("#file-input")).uploadFile(files["picked.txt"])],
    expect: { file: files["picked.txt"], anchor: 0, head: 0, focused: false },
  },
];

for (const { name, actions, replace, expect } of cases) {
  test(`before the page's script runs, the user ${name}`, async () => {
    await withPage(browser, { holdBack: true }, async (tab) => {
      for (const action of actions) await action(tab);
      assert.equal(await tab.evaluate(() => window.sondrelPage), undefined, "the page's script ran before the user was done");
      // Where the box's lines start: the editor's must start there too.
      const boxTextLeft = await tab.$eval("#text-box", (box) =>
        box.getBoundingClientRect().left + box.clientLeft + parseFloat(getComputedStyle(box).paddingLeft));
      await tab.release();
      // Where the editor's lines start as it takes the box's place.
      const editorTextLeft = () => tab.evaluate(() => {
        const { contentDOM } = window.sondrelPage.editor.view;
        return contentDOM.getBoundingClientRect().left + parseFloat(getComputedStyle(contentDOM.querySelector(".cm-line")).paddingLeft);
      });
      let textLeft = null;
      if (replace) {
        // The typed text stays until the user answers.
        assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), "MPS 2\n".repeat(9));
        textLeft = await editorTextLeft();
        await tab.waitForFunction(() => !document.getElementById("replace-question").hidden);
        await tab.click("#replace-open");
      }
      const fileName = expect.file ? basename(expect.file) : "commands.txt";
      await tab.waitForFunction((name) => document.getElementById("file-name").textContent === name, {}, fileName);
      await tab.evaluate(() => window.sondrelPage.settled());

      const editor = await tab.evaluate(() => {
        const { view } = window.sondrelPage.editor;
        const { anchor, head } = view.state.selection.main;
        const cursor = view.coordsAtPos(head);
        const scroller = view.scrollDOM.getBoundingClientRect();
        return {
          text: view.state.doc.toString(),
          anchor,
          head,
          focused: view.hasFocus,
          inView: cursor !== null && cursor.top >= scroller.top && cursor.bottom <= scroller.bottom,
          box: document.getElementById("text-box") !== null,
          textLeft: view.contentDOM.getBoundingClientRect().left + parseFloat(getComputedStyle(view.contentDOM.querySelector(".cm-line")).paddingLeft),
          modified: window.sondrelPage.modified,
          checksHere: window.sondrelPage.checksHere,
        };
      });
      textLeft ??= editor.textLeft;
      const text = expect.text ?? readFileSync(expect.file, "utf8");
      assert.equal(editor.text, text);
      assert.deepEqual([editor.anchor, editor.head], [expect.anchor, expect.head], "selection");
      assert.equal(editor.focused, expect.focused, "focus");
      if (expect.inView) assert.ok(editor.inView, "the cursor is out of sight");
      assert.equal(editor.box, false, "the text box is still there");
      assert.ok(Math.abs(textLeft - boxTextLeft) < 0.5, `the text moved sideways from ${boxTextLeft} to ${textLeft}`);
      assert.equal(editor.modified, expect.file === undefined, "modified");
      assert.equal(await tab.$eval("#modified", (e) => e.hidden), expect.file !== undefined);
      // The editor is made holding the box's text and showing the box's
      // check of it, which the page's script does not make again; an
      // opened file is left to the worker.
      assert.equal(editor.checksHere, 0, "checks on the page's thread");

      // The page's results are the programs' for the same text.
      const input = expect.file ?? writePlans({ [fileName]: text })[fileName];
      const page = await pageResults(tab);
      assert.deepEqual(page.report, runLint(input));
      const run = runSondrel(input, fileName);
      assert.equal(page.status, run.status);
      assert.equal(page.stdout, run.stdout);
      assert.equal(page.stderr, run.stderr);
      const offered = await tab.evaluate(() => window.sondrelPage.run.files.map((f) => [f.name, Array.from(f.bytes)]));
      assert.deepEqual(new Map(offered.map(([n, bytes]) => [n, Buffer.from(bytes)])), run.status === 0 ? run.files : new Map());

      // Undo does not take back what the box took.
      if (expect.focused) {
        await press(tab, "Control+z");
        assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), text, "undone");
      }
    });
  });
}

// The problems list as shown: each problem's severity, place, message and
// code, and the summary's counts.
const shownProblems = (tab) => tab.evaluate(() => ({
  problems: [...document.querySelectorAll("#diagnostics .diagnostic")].map((button) => ({
    severity: button.classList.contains("error") ? "error" : "warning",
    where: button.querySelector(".where").textContent,
    message: button.querySelector(".message").textContent,
    code: button.querySelector(".code").textContent,
  })),
  counts: document.getElementById("summary").textContent.match(/\d+/g)?.map(Number) ?? [0, 0],
}));

// What sondrel-lint finds in `text`, as the list shows it, and the
// ranges of its problems in the text.
function lintProblems(text) {
  // A fresh page's empty text: that it holds no command goes unsaid.
  if (text === "") return { shown: { problems: [], counts: [0, 0] }, ranges: [] };
  const report = runLint(writePlans({ "commands.txt": text })["commands.txt"]);
  const { diagnostics } = report.files[0];
  const lineStarts = [0, ...[...text.matchAll(/\n/g)].map((m) => m.index + 1)];
  return {
    shown: {
      problems: diagnostics.map((d) => ({ severity: d.severity, where: `line ${d.line}, column ${d.column}`, message: d.message, code: d.code })),
      counts: [report.errors, report.warnings],
    },
    ranges: diagnostics.map((d) => [d.column - 1, d.end_column - 1].map((c) => lineStarts[d.line - 1] + c)),
  };
}

// Waits until the list shows what sondrel-lint finds in `text`, and fails
// with the difference if it does not.
async function listShows(tab, text) {
  const expected = lintProblems(text);
  await tab.waitForFunction((count) => document.querySelectorAll("#diagnostics .diagnostic").length === count,
    {}, expected.shown.problems.length).catch(() => {});
  assert.deepEqual(await shownProblems(tab), expected.shown);
  return expected.ranges;
}

test("before the editor is built, the text box is checked as it is typed in, and the editor takes over its check", async () => {
  await withPage(browser, { holdBack: true }, async (tab) => {
    // A fresh page checks its empty box at once, and says that it checks
    // what is typed.
    await listShows(tab, "");
    assert.equal(await tab.$eval("#status", (s) => s.textContent), "Ready. Type commands, or open a command file.");
    await click(tab);
    await tab.keyboard.type("MIS 1 500\nXYZ 7");
    await listShows(tab, "MIS 1 500\nXYZ 7");
    const text = "MIS 1 500\nXYZ 7\nMPS 2\nQQ 1";
    await tab.keyboard.type("\nMPS 2\nQQ 1");
    const ranges = await listShows(tab, text);
    // A click on a problem selects it in the box.
    const second = await tab.$$("#diagnostics .diagnostic");
    await second[1].click();
    assert.deepEqual(await tab.$eval("#text-box", (box) => [box.selectionStart, box.selectionEnd]), ranges[1]);
    await tab.$eval("#text-box", (box) => box.setSelectionRange(box.value.length, box.value.length));

    await tab.release();
    const page = await tab.evaluate(() => ({
      checksHere: window.sondrelPage.checksHere,
      inEditor: window.sondrelPage.editor.shownDiagnostics().map((d) => [d.from, d.to]),
      shownFirst: window.sondrelPage.timings.ready < window.sondrelPage.timings.editorReady,
    }));
    // The editor shows the box's check: the page's script did not check
    // the same text again, and the first check was shown before it built
    // the editor.
    assert.deepEqual(page, { checksHere: 0, inEditor: ranges, shownFirst: true });
    await listShows(tab, text);
    // A click on a problem now selects it in the editor.
    await (await tab.$$("#diagnostics .diagnostic"))[0].click();
    assert.deepEqual(await tab.evaluate(() => {
      const { main } = window.sondrelPage.editor.view.state.selection;
      return [main.from, main.to];
    }), ranges[0]);
  });
});

test("a text in the box too long to check on the page's thread is left to the worker, the box's problems marked out of date", async () => {
  await withPage(browser, { holdBack: true }, async (tab) => {
    await click(tab);
    await tab.keyboard.type("XYZ 7");
    await listShows(tab, "XYZ 7");
    const long = `XYZ 7\n${planText(1000)}`;
    assert.ok(long.length > 6000);
    // Pasted in one piece, as one input.
    await tab.$eval("#text-box", (box, rest) => {
      box.setRangeText(rest, box.value.length, box.value.length, "end");
      box.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
    }, long.slice("XYZ 7".length));
    assert.equal(await tab.$eval("#text-box", (box) => box.value), long);
    // The box does not check it: the list still shows the short text's
    // problems, marked busy.
    await listShows(tab, "XYZ 7");
    assert.equal(await tab.$eval("#diagnostics", (list) => list.getAttribute("aria-busy")), "true");
    // Cut back to a short text, the box checks again and its problems are
    // no longer busy; then long again, for the worker.
    await tab.$eval("#text-box", (box) => {
      box.value = "MPS 2\nXYZ 1";
      box.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward" }));
    });
    await listShows(tab, "MPS 2\nXYZ 1");
    assert.equal(await tab.$eval("#diagnostics", (list) => list.getAttribute("aria-busy")), null);
    await tab.$eval("#text-box", (box, text) => {
      box.value = text;
      box.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
    }, long);
    assert.equal(await tab.$eval("#diagnostics", (list) => list.getAttribute("aria-busy")), "true");

    await tab.release();
    await tab.evaluate(() => window.sondrelPage.settled());
    assert.equal(await tab.evaluate(() => window.sondrelPage.checksHere), 0, "checks on the page's thread");
    await listShows(tab, long);
    assert.equal(await tab.$eval("#diagnostics", (list) => list.getAttribute("aria-busy")), "false");
  });
});

// The box is painted where the editor will be, on every screen, and takes
// typing there: the page around it does not move it when the page's
// script fills in the rest. The page is already taller than the window
// if it will be, so that a scrollbar does not come later and narrow it.
const screens = [
  { name: "a 1280 x 1000 window", viewport: { width: 1280, height: 1000 } },
  { name: "a phone's 390 px", viewport: { width: 390, height: 844, deviceScaleFactor: 3 } },
  { name: "200% zoom", viewport: { width: 640, height: 500, deviceScaleFactor: 2 } },
];
// Where an element is on the page, wherever the page is scrolled to.
const place = (selector) => {
  const { left, top, width, height } = document.querySelector(selector).getBoundingClientRect();
  return { left: left + scrollX, top: top + scrollY, width, height };
};
for (const { name, viewport } of screens) {
  test(`at ${name}, the text box takes typing where the editor will be`, async () => {
    await withPage(browser, { viewport, holdBack: true }, async (tab) => {
      const box = await tab.evaluate(place, "#text-box");
      const scrolls = () => tab.evaluate(() => document.documentElement.scrollHeight > innerHeight);
      const scrolledFirst = await scrolls();
      await tab.click("#text-box");
      await tab.keyboard.type("MPS 2");
      assert.equal(await tab.$eval("#text-box", (b) => b.value), "MPS 2");
      await tab.release();
      await tab.evaluate(() => window.sondrelPage.settled());
      const editor = await tab.evaluate(place, ".cm-editor");
      for (const side of ["left", "top", "width", "height"]) {
        assert.ok(Math.abs(editor[side] - box[side]) < 0.5, `the box's ${side} was ${box[side]}, the editor's is ${editor[side]}`);
      }
      assert.equal(scrolledFirst, await scrolls(), "whether the page is taller than the window");
    });
  });
}
