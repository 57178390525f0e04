// Measures the page in headless Chromium: how soon a fresh tab has a usable
// text box, its full editor and its first diagnostics, beside how soon a
// fresh tab paints and runs the script of a page with nothing but a text
// box (the floor); how soon the
// diagnostics follow a keystroke in a 300-line file; how soon a keystroke
// is painted in a 200,000-line file while the engine works; and how long a
// 20,000-line file takes to check, against sondrel-lint on the same file.
// Usage: node bench/web_page.mjs [RUNS]   (web/node_modules installed by `npm ci`)
import { spawnSync } from "node:child_process";
import { pathToFileURL } from "node:url";
import { hasLint, launch, lintPath, loadPage, openFile, openPage, openUserTab, toEndOfText } from "../web/test/harness.mjs";
import { planText, writePlans } from "../web/test/plans.mjs";
import { median, ms, paintTime } from "./page_measures.mjs";

const runs = Number(process.argv[2] ?? 10);
const list = (values) => `[${values.map((v) => v.toFixed(0)).join(" ")}]`;
const files = writePlans({
  // The floor: a page with nothing but a text box and a deferred script
  // that gives it focus, opened the same way.
  "floor.html": '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>floor</title>' +
    '<script src="floor.js" defer></script></head><body><textarea id="text"></textarea></body></html>\n',
  "floor.js": 'document.getElementById("text").focus();\nwindow.floorReady = performance.now();\n',
  "plan_300.txt": planText(300),
  "plan_20000.txt": planText(20000),
  "plan_200000.txt": planText(200000),
});

const browser = await launch();

// The time of the page's first paint, once the browser has reported it.
const firstPaint = (tab) => paintTime(tab, "first-paint");

// Notes, in each frame from the start of the page, whether the page's text
// box is in it and takes typing, or the editor that takes its place (when
// the page's script runs before the first frame), until the first frame
// in which either is.
function watchTextBox() {
  const watch = () => {
    const box = document.getElementById("text-box");
    if ((box && !box.readOnly && !box.disabled) || document.querySelector(".cm-editor")) window.textBoxFrame = performance.now();
    else requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// A fresh tab opened as a user opens one, a new tab of the running
// browser, that notes the frame with the page's text box in it.
async function openWatchedTab() {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 1000 });
  await tab.evaluateOnNewDocument(watchTextBox);
  await loadPage(tab);
  return tab;
}

// 1. Fresh tabs, on the page's own clock from the start of navigation: to
// the text box usable, to the editor built, to the first diagnostics
// shown, and to the page's second script's search and key bindings
// added. The text box in the editor's place takes typing from the first
// frame it is painted in, which the editor takes over once it is built:
// the box is usable at the page's first paint, if the box is in that
// frame, else at the frame it comes in. The browser
// tests' tabs (a profile of their own each, every request intercepted by
// the driver) are timed too, shown apart.
async function freshTabs(open) {
  const times = { usable: [], boxLate: 0, editor: [], diagnostics: [], late: [] };
  for (let i = 0; i < runs; ++i) {
    const tab = await open(browser);
    const { editorReady, ready, lateLoaded } = await tab.evaluate(() => window.sondrelPage.timings);
    if (open === openWatchedTab) {
      const painted = await firstPaint(tab);
      const boxFrame = await tab.evaluate(() => window.textBoxFrame);
      if (boxFrame > painted) ++times.boxLate;
      times.usable.push(Math.max(painted, boxFrame));
    }
    times.editor.push(editorReady);
    times.diagnostics.push(ready);
    times.late.push(lateLoaded);
    await tab.close();
  }
  return times;
}
const floor = { painted: [], ran: [] };
for (let i = 0; i < runs; ++i) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 1000 });
  await tab.goto(pathToFileURL(files["floor.html"]).href);
  floor.ran.push(await tab.evaluate(() => window.floorReady));
  floor.painted.push(await firstPaint(tab));
  await tab.close();
}
const fresh = await freshTabs(openWatchedTab);
const freshAsTests = await freshTabs(openPage);
const tab = await openUserTab(browser);
// Leaving the page after typing asks first: the benchmark says yes.
tab.on("dialog", (dialog) => dialog.accept());
const reload = [];
for (let i = 0; i < runs; ++i) {
  await loadPage(tab);
  reload.push(await tab.evaluate(() => window.sondrelPage.timings.ready));
}

// Records each keydown's time (when the browser took the key in), when
// the frame after it began (its animation callbacks' timestamp) and when
// it has been painted, and when the frame that shows the diagnostics of
// the text with the key has been painted. A frame's
// animation callbacks, style, layout and paint run in one task; a task of
// the highest priority queued from an animation callback runs right after
// that task, before any other that was waiting (a timer's task would wait
// for the engine's messages that came meanwhile and count their work too).
async function watchKeys({ diagnostics }) {
  await tab.evaluate((diagnostics) => {
    window.keys = [];
    const afterThisFrame = (task) => scheduler.postTask(task, { priority: "user-blocking" });
    document.addEventListener("keydown", (event) => {
      if (event.key === "Control" || event.key === "End") return;
      const page = window.sondrelPage;
      const key = { down: event.timeStamp, frame: null, painted: null, shown: null };
      window.keys.push(key);
      const versionBefore = page.version;
      requestAnimationFrame((frame) => {
        key.frame = frame;
        afterThisFrame(() => (key.painted = performance.now()));
      });
      // Diagnostics set before this frame's paint are in it.
      const watch = () => afterThisFrame(() => {
        if (page.checkedVersion > versionBefore) key.shown = performance.now();
        else requestAnimationFrame(watch);
      });
      if (diagnostics) requestAnimationFrame(watch);
    }, true);
  }, diagnostics);
}
const keysTyped = "MIS 1 500\nPFD 2 1000\nXYZ 7\n".repeat(3);

// 2. From a key's keydown to its diagnostics shown in the editor and the
// list, in a 300-line file, each key typed once the one before is checked
// and shown.
await openFile(tab, files["plan_300.txt"]);
await toEndOfText(tab);
await watchKeys({ diagnostics: true });
const keystroke = { shown: [], set: [], painted: [], keys: [] };
for (const key of keysTyped) {
  await tab.keyboard.press(key === "\n" ? "Enter" : key);
  await tab.waitForFunction(() => window.keys.at(-1).shown !== null && window.keys.at(-1).painted !== null);
  const { down, painted, shown, set, frame } = await tab.evaluate(() => ({ ...window.keys.at(-1), set: window.sondrelPage.lastCheck.finished }));
  keystroke.shown.push(shown - down);
  keystroke.set.push(set - down);
  keystroke.painted.push(painted - down);
  keystroke.keys.push({ down, frame, painted });
}

// 3. A 20,000-line file opened: from the text loaded to its diagnostics
// shown, the engine working in its worker.
const big = [];
for (let i = 0; i < Math.max(3, Math.ceil(runs / 2)); ++i) {
  await loadPage(tab);
  await openFile(tab, files["plan_20000.txt"]);
  big.push(await tab.evaluate(() => window.sondrelPage.lastCheck.finished - window.sondrelPage.lastCheck.changedAt));
}

// 4. A 200,000-line file: keys typed 50 ms apart, as a quick typist
// does, while the engine checks and converts; from each keydown to the
// frame that shows it painted.
await loadPage(tab);
await openFile(tab, files["plan_200000.txt"]);
await toEndOfText(tab);
await watchKeys({ diagnostics: false });
for (const key of keysTyped) {
  await tab.keyboard.press(key === "\n" ? "Enter" : key);
  await new Promise((r) => setTimeout(r, 50));
}
await tab.waitForFunction(() => window.keys.every((k) => k.painted !== null));
const hugeKeys = await tab.evaluate(() => window.keys);
const paint = hugeKeys.map((k) => k.painted - k.down);
const hugeCheck = await tab.evaluate(async () => {
  await window.sondrelPage.settled();
  return window.sondrelPage.lastCheck.finished - window.sondrelPage.lastCheck.changedAt;
});
await browser.close();

console.log(`floor: fresh tab of a page with a text box and a deferred script, to its first paint (median of ${runs}): ${ms(median(floor.painted))}  ${list(floor.painted)}`);
console.log(`floor: the same, to the script run (median of ${runs}): ${ms(median(floor.ran))}  ${list(floor.ran)}`);
console.log(`fresh tab to editor usable: the text box painted (median of ${runs}): ${ms(median(fresh.usable))}  ${list(fresh.usable)}` +
  (fresh.boxLate > 0 ? `  (the box came after the first paint in ${fresh.boxLate})` : ""));
console.log(`fresh tab to the full editor built (median of ${runs}): ${ms(median(fresh.editor))}  ${list(fresh.editor)}`);
console.log(`fresh tab to first diagnostics (median of ${runs}): ${ms(median(fresh.diagnostics))}  ${list(fresh.diagnostics)}`);
console.log(`fresh tab to search and every key binding (median of ${runs}): ${ms(median(fresh.late))}  ${list(fresh.late)}`);
console.log(`fresh tab as the browser tests open one (own profile, requests intercepted), to the full editor built: ${ms(median(freshAsTests.editor))}  ${list(freshAsTests.editor)}`);
console.log(`fresh tab as the browser tests open one (own profile, requests intercepted), to first diagnostics: ${ms(median(freshAsTests.diagnostics))}  ${list(freshAsTests.diagnostics)}`);
console.log(`reload to first diagnostics (median of ${runs}): ${ms(median(reload))}  ${list(reload)}`);
const stat = (values) => `${ms(median(values))}  max ${ms(Math.max(...values))}`;
console.log(`keystroke to diagnostics shown, 300 lines (median of ${keystroke.shown.length}): ${stat(keystroke.shown)}`);
console.log(`  (to the diagnostics set, before their frame: ${stat(keystroke.set)})`);
console.log(`keystroke to paint, 300 lines (median of ${keystroke.painted.length}): ${stat(keystroke.painted)}`);
// A key that is handled before the screen's next refresh is in the frame
// that refresh begins: its frame begins at most one refresh interval after
// the key (or before it, when the key was handled as the frame began). A
// later frame means that the page's work, or the machine's, made the key
// miss a frame. From the frame's begin to its paint is the frame's work.
const REFRESH = 1000 / 60;
const framesOf = (keys) => {
  const missed = keys.filter((k) => k.frame - k.down > REFRESH + 1);
  const work = keys.map((k) => k.painted - Math.max(k.frame, k.down));
  return `painted in the first frame after the key: ${keys.length - missed.length} of ${keys.length}` +
    (missed.length ? ` (the others' frames began ${list(missed.map((k) => k.frame - k.down))} ms after the key)` : "") +
    `; frame begin to paint: ${stat(work)}`;
};
console.log(`  (${framesOf(keystroke.keys)})`);
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.ceil((p / 100) * values.length) - 1];
console.log(`keystroke to paint, 200,000 lines (median of ${paint.length}): ${stat(paint)}  95th percentile ${ms(percentile(paint, 95))}`);
// A key waits for the screen's next refresh however quick the page is, so
// its time to paint varies by up to a refresh interval with the moment it
// is typed.
const within = (refreshes) => paint.filter((p) => p <= (refreshes * 1000) / 60).length;
console.log(`  (painted within one refresh at 60 Hz, 16.7 ms: ${within(1)} of ${paint.length} keys; within two: ${within(2)})`);
console.log(`  (${framesOf(hugeKeys)})`);
console.log(`200,000 lines, last keystroke to its diagnostics: ${ms(hugeCheck)}`);
console.log(`20,000 lines, opened to diagnostics shown (median of ${big.length}): ${ms(median(big))}`);
if (hasLint) {
  const lint = [];
  for (let i = 0; i < runs; ++i) {
    const started = performance.now();
    spawnSync(lintPath, ["--format=json", "--plan", files["plan_20000.txt"]], { stdio: "ignore" });
    lint.push(performance.now() - started);
  }
  console.log(`20,000 lines, sondrel-lint --format=json --plan, whole process (median of ${runs}): ${ms(median(lint))}`);
  console.log(`ratio page check / sondrel-lint: ${(median(big) / median(lint)).toFixed(2)}x`);
} else {
  console.log(`sondrel-lint not found at ${lintPath}: no ratio`);
}
