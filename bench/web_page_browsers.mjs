// Measures the page in the browser SONDREL_WEB_BROWSER names (chromium,
// the default, or firefox), each figure beside a floor measured in the
// same run: a fresh tab of a page with nothing but a word and a text box,
// to its first contentful paint (an empty text box is not content). Fresh tabs of the page to its text box usable and
// to its first diagnostics; a 20,000-line file opened to its diagnostics,
// against sondrel-lint's whole run on it; and a 10 MB file (1,100,001
// lines) typed in, 22 keys 50 ms apart: how many checks the engine made
// for them, and how soon after the last key the page is up to date.
// Usage (from web/): SONDREL_WEB_BROWSER=firefox node ../bench/web_page_browsers.mjs [RUNS]
import { spawnSync } from "node:child_process";
import { pathToFileURL } from "node:url";
import { browserName, hasLint, launch, lintPath, loadPage, openFile, openUserTab, toEndOfText } from "../web/test/harness.mjs";
import { planText, writePlans } from "../web/test/plans.mjs";
import { median, ms, paintTime } from "./page_measures.mjs";

const runs = Number(process.argv[2] ?? 10);
const files = writePlans({
  "floor.html": '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>floor</title>' +
    '<script src="floor.js" defer></script></head><body><p>floor</p><textarea id="text"></textarea></body></html>\n',
  "floor.js": 'document.getElementById("text").focus();\n',
  "plan_20000.txt": planText(20000),
  "plan_10mb.txt": planText(1100000),
});

const browser = await launch();

// The first contentful paint of the tab's page, once the browser has
// reported it (both browsers report this one).
const firstPaint = (tab) => paintTime(tab, "first-contentful-paint");

const floor = [];
const usable = [];
const diagnostics = [];
for (let i = 0; i < runs; ++i) {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(files["floor.html"]).href);
  floor.push(await firstPaint(tab));
  await tab.close();
  const page = await openUserTab(browser);
  // The text box in the editor's place takes typing from the page's first
  // paint.
  usable.push(await firstPaint(page));
  diagnostics.push(await page.evaluate(() => window.sondrelPage.timings.ready));
  await page.close();
}

const tab = await openUserTab(browser);
tab.on("dialog", (dialog) => dialog.accept());
const big = [];
for (let i = 0; i < Math.max(3, Math.ceil(runs / 2)); ++i) {
  await loadPage(tab);
  await openFile(tab, files["plan_20000.txt"]);
  big.push(await tab.evaluate(() => window.sondrelPage.lastCheck.finished - window.sondrelPage.lastCheck.changedAt));
}

await loadPage(tab);
await openFile(tab, files["plan_10mb.txt"]);
await toEndOfText(tab);
const checksBefore = await tab.evaluate(() => window.sondrelPage.checks);
const keys = "MIS 1 500\nPFD 2 1000\nX".slice(0, 22);
for (const key of keys) {
  await tab.keyboard.press(key === "\n" ? "Enter" : key);
  await new Promise((r) => setTimeout(r, 50));
}
const lastKey = await tab.evaluate(() => performance.now());
const settledAfter = await tab.evaluate(async (lastKey) => {
  await window.sondrelPage.settled();
  return performance.now() - lastKey;
}, lastKey);
const checks = (await tab.evaluate(() => window.sondrelPage.checks)) - checksBefore;
await browser.close();

const ratio = (value) => `${(value / median(floor)).toFixed(2)}x the floor`;
console.log(`browser: ${browserName}`);
console.log(`floor: fresh tab of a page with a text box, to its first contentful paint (median of ${runs}): ${ms(median(floor))}`);
console.log(`fresh tab to the text box usable, its first contentful paint (median of ${runs}): ${ms(median(usable))}, ${ratio(median(usable))}`);
console.log(`fresh tab to first diagnostics (median of ${runs}): ${ms(median(diagnostics))}, ${ratio(median(diagnostics))}`);
console.log(`20,000 lines, opened to diagnostics shown (median of ${big.length}): ${ms(median(big))}`);
if (hasLint) {
  const lint = [];
  for (let i = 0; i < runs; ++i) {
    const started = performance.now();
    spawnSync(lintPath, ["--format=json", "--plan", files["plan_20000.txt"]], { stdio: "ignore" });
    lint.push(performance.now() - started);
  }
  console.log(`20,000 lines, sondrel-lint --format=json --plan, whole process (median of ${runs}): ${ms(median(lint))}; ` +
    `page / sondrel-lint: ${(median(big) / median(lint)).toFixed(2)}x`);
}
console.log(`10 MB (1,100,001 lines), ${keys.length} keys typed 50 ms apart: ${checks} checks shown; up to date ${ms(settledAfter)} after the last key`);
