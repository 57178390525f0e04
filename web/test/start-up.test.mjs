// The page's two scripts load without holding up the page, so either may
// run first: the page must start, check and convert in either order, and
// say so when the engine's script never runs. Each case opens a copy of
// the built page whose head loads the scripts in one fixed order. The
// page's own script loads a second one, with search and the full key
// bindings, once it shows its first check: the editor takes typing before
// it comes, and every key binding works once it has.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { andSettled, launch, pageResults, pagePath, patient, press, typeAtEnd, withPage } from "./harness.mjs";

let browser;
const copies = [];
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  for (const dir of copies) rmSync(dir, { recursive: true, force: true });
});

const built = readFileSync(pagePath, "utf8");
const scriptTags = /<script src="sondrel-engine\.js" defer><\/script>\n<script src="sondrel-web\.js" defer><\/script>\n/;

// A copy of the page that loads the scripts of `head` in its head and
// those of `end` at the end of its body in place of its own two, without
// the files named in `missing`.
function pageCopy({ head = "", end = "", missing = [] }) {
  assert.match(built, scriptTags);
  const dir = mkdtempSync(join(tmpdir(), "sondrel-web-start-"));
  copies.push(dir);
  for (const file of ["sondrel-engine.js", "sondrel-web.js", "sondrel-web-late.js"]) {
    if (!missing.includes(file)) copyFileSync(join(dirname(pagePath), file), join(dir, file));
  }
  writeFileSync(join(dir, "index.html"), built.replace(scriptTags, head).replace("</body>", `${end}</body>`));
  return pathToFileURL(join(dir, "index.html")).href;
}

async function withCopy(url, body) {
  const tab = patient(await browser.newPage());
  const errors = [];
  tab.on("pageerror", (error) => errors.push(error.message));
  try {
    await tab.goto(url);
    await body(tab);
    assert.deepEqual(errors, []);
  } finally {
    await tab.close();
  }
}

const engine = '<script src="sondrel-engine.js"></script>\n';
const page = '<script src="sondrel-web.js"></script>\n';
const orders = [
  { name: "the page's script first", scripts: { end: page + engine } },
  { name: "the engine's script first", scripts: { head: engine, end: page } },
  // The worker is then started by the engine's script, and not again when
  // the page's script asks for it.
  {
    name: "the engine's script first and no engine on the page's thread",
    scripts: { head: "<script>WebAssembly.Instance = function () { throw new Error(\"no engine here\"); };</script>\n" + engine, end: page },
  },
];
for (const { name, scripts } of orders) {
  test(`the page starts, checks and converts with ${name}`, async () => {
    await withCopy(pageCopy(scripts), async (tab) => {
      // Not ready within this long means the page and the engine never met.
      await tab.waitForFunction(() => window.sondrelPage?.timings.ready !== undefined, {});
      await typeAtEnd(tab, "MIS 1 500\nXYZ 7\n");
      const { report, status } = await pageResults(tab);
      assert.deepEqual(report.files[0].diagnostics.map((d) => [d.line, d.severity]), [[2, "error"]]);
      assert.equal(status, 1);
    });
  });
}

test("when the engine's script does not run, the page says so", async () => {
  await withCopy(pageCopy({ head: built.match(scriptTags)[0], missing: ["sondrel-engine.js"] }), async (tab) => {
    assert.equal(await tab.$eval("#status", (s) => s.textContent),
      "The engine could not start: its script sondrel-engine.js did not run.");
  });
});

test("a short text is checked before the engine's worker has started, the first as the page's scripts run", async () => {
  const tab = patient(await browser.newPage());
  const errors = [];
  tab.on("pageerror", (error) => errors.push(error.message));
  try {
    // A worker that never starts: it takes messages and answers none.
    await tab.evaluateOnNewDocument(() => {
      window.Worker = class {
        postMessage() {}
        addEventListener() {}
      };
      // What the page shows once its scripts have run, as the document is
      // parsed.
      document.addEventListener("DOMContentLoaded", () => {
        window.atScriptsRun = {
          status: document.getElementById("status").textContent,
          checked: window.sondrelPage.report?.files[0].diagnostics.map((d) => d.code),
          summary: document.getElementById("summary").textContent,
          listed: [...document.querySelectorAll("#diagnostics li")].length,
          inEditor: window.sondrelPage.editor.shownDiagnostics().map((d) => d.severity),
        };
      });
    });
    await tab.goto(pathToFileURL(pagePath).href);
    await tab.waitForFunction(() => window.sondrelPage?.timings.ready !== undefined, {});
    // The empty text is checked, and its one warning left unsaid on a
    // fresh page: neither the list nor the editor shows it.
    assert.deepEqual(await tab.evaluate(() => window.atScriptsRun), {
      status: "Ready. Type commands, or open a command file.",
      checked: ["no-command"],
      summary: "none yet: type commands, or open a command file",
      listed: 0,
      inEditor: [],
    });
    await tab.click(".cm-content");
    await tab.keyboard.type("MIS 1 500\nXYZ 7");
    await tab.waitForFunction(() => window.sondrelPage.checkedVersion === window.sondrelPage.version);
    assert.deepEqual(await tab.evaluate(() => window.sondrelPage.report.files[0].diagnostics.map((d) => [d.line, d.severity])),
      [[2, "error"]]);
    assert.deepEqual(errors, []);
  } finally {
    await tab.close();
  }
});

// Puts `text` in the editor with the cursor at `at` (the end if not
// given) and gives the editor focus.
async function setText(tab, text, at = text.length) {
  await tab.evaluate((text, at) => {
    const { view } = window.sondrelPage.editor;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, selection: { anchor: at } });
    view.focus();
  }, text, at);
}

const editorText = (tab) => tab.evaluate(() => window.sondrelPage.editor.text());
const selectedText = (tab) => tab.evaluate(() => {
  const { state } = window.sondrelPage.editor.view;
  return state.sliceDoc(state.selection.main.from, state.selection.main.to);
});
const shown = (tab, selector) => tab.$(selector).then((element) => element !== null);

test("before the second script comes, the editor takes typing, new lines, deleting, moving and undo", async () => {
  await withCopy(pageCopy({ head: built.match(scriptTags)[0], missing: ["sondrel-web-late.js"] }), async (tab) => {
    const missing = "Search and some key bindings are missing: the page's script sondrel-web-late.js did not load.";
    await tab.waitForFunction((text) => document.getElementById("status").textContent === text, {}, missing);
    await tab.click(".cm-content");
    await tab.keyboard.type("MIS 1 500");
    await tab.keyboard.press("Enter");
    await tab.keyboard.type("XYZ 77");
    await tab.keyboard.press("Backspace");
    await tab.keyboard.press("ArrowUp");
    await tab.keyboard.press("End");
    await tab.keyboard.type("X");
    assert.equal(await editorText(tab), "MIS 1 500X\nXYZ 7");
    await press(tab, "Control+z");
    assert.equal(await editorText(tab), "MIS 1 500\nXYZ 7");
    // The check is shown in the editor too.
    await tab.waitForFunction(() => window.sondrelPage.checkedVersion === window.sondrelPage.version);
    await tab.waitForSelector(".cm-lintRange-error");
    assert.deepEqual(await tab.evaluate(() => window.sondrelPage.report.files[0].diagnostics.map((d) => d.line)), [2]);
  });
});

// Each key binding the editor has had, by where it comes from, with what
// it does in a text with no language.
const bindings = [
  // Typing's own keys.
  { keys: "Enter", text: "  MIS 1", expect: { text: "  MIS 1\n  " } },
  { keys: "Backspace", text: "MIS 12", expect: { text: "MIS 1" } },
  { keys: "Control+Backspace", text: "MIS 1 500", expect: { text: "MIS 1 " } },
  { keys: "Home", then: "X", text: "MIS 1", expect: { text: "XMIS 1" } },
  { keys: "Control+a", text: "MIS 1\nPFD 2", expect: { selected: "MIS 1\nPFD 2" } },
  // The editor's line commands.
  { keys: "Alt+ArrowDown", text: "MIS 1\nPFD 2", at: 0, expect: { text: "PFD 2\nMIS 1" } },
  { keys: "Shift+Alt+ArrowDown", text: "MIS 1\nPFD 2", at: 0, expect: { text: "MIS 1\nMIS 1\nPFD 2" } },
  { keys: "Control+Shift+k", text: "MIS 1\nPFD 2", at: 0, expect: { text: "PFD 2" } },
  { keys: "Control+]", text: "MIS 1", expect: { text: "  MIS 1" } },
  { keys: "Control+Enter", text: "MIS 1\nPFD 2", at: 0, expect: { text: "MIS 1\n\nPFD 2" } },
  // Search.
  { keys: "Control+f", text: "MIS 1", expect: { shown: ".cm-search" } },
  { keys: "Control+d", text: "MIS 1 MIS", at: 1, expect: { selected: "MIS" } },
  // Undo and redo.
  { keys: "Control+z", type: "PFD", text: "MIS 1", expect: { text: "MIS 1" } },
  { keys: "Control+y", type: "PFD", before: "Control+z", text: "MIS 1", expect: { text: "MIS 1PFD" } },
  // The diagnostics' keys.
  { keys: "F8", text: "MIS 1 500\nXYZ 7", at: 0, expect: { selected: "XYZ" } },
];

test("once the second script has come, every key binding works", async () => {
  await withPage(browser, {}, async (tab) => {
    assert.equal(await tab.evaluate(() => window.sondrelPage.lateLoaded), true);
    for (const { keys, text, at, type, before, then, expect } of bindings) {
      await andSettled(tab, () => setText(tab, text, at));
      // Typed apart from the text set, so that undo takes back the typing
      // alone.
      if (type) await new Promise((resolve) => setTimeout(resolve, 600));
      if (type) await tab.keyboard.type(type);
      if (before) await press(tab, before);
      await press(tab, keys);
      if (then) await tab.keyboard.type(then);
      if (expect.text !== undefined) assert.equal(await editorText(tab), expect.text, keys);
      if (expect.selected !== undefined) assert.equal(await selectedText(tab), expect.selected, keys);
      if (expect.shown) assert.equal(await shown(tab, expect.shown), true, keys);
      await tab.keyboard.press("Escape");
    }
  });
});
