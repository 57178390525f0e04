// Measures the page in headless Chromium: how soon it is ready, how soon
// the diagnostics follow a keystroke in a 300-line file, and how long a
// 20,000-line file takes to check, against sondrel-lint on the same file.
// Usage (from web/): node bench/speed.mjs [RUNS]
import { spawnSync } from "node:child_process";
import { hasLint, launch, lintPath, loadPage, openFile, openPage } from "../test/harness.mjs";
import { planText, writePlans } from "../test/plans.mjs";

const runs = Number(process.argv[2] ?? 10);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;
const files = writePlans({ "plan_300.txt": planText(300), "plan_20000.txt": planText(20000) });

const browser = await launch();
const tab = await openPage(browser);
const cold = await tab.evaluate(() => window.sondrelPage.timings.ready);

// 1. From the start of navigation to the engine loaded and the first check shown.
const ready = [];
for (let i = 0; i < runs; ++i) {
  await loadPage(tab);
  ready.push(await tab.evaluate(() => window.sondrelPage.timings.ready));
}

// 2. From a key's keydown to its diagnostics shown in the editor and list.
await openFile(tab, files["plan_300.txt"]);
await tab.evaluate(() => {
  window.keyDowns = [];
  document.addEventListener("keydown", () => window.keyDowns.push(performance.now()), true);
});
await tab.click(".cm-content");
await tab.keyboard.down("Control");
await tab.keyboard.press("End");
await tab.keyboard.up("Control");
const keystroke = [];
for (const key of "MIS 1 500\nPFD 2 1000\nXYZ 7\n".repeat(3)) {
  const checks = await tab.evaluate(() => window.sondrelPage.checks);
  await tab.keyboard.press(key === "\n" ? "Enter" : key);
  await tab.waitForFunction((n) => window.sondrelPage.checks > n, {}, checks);
  keystroke.push(await tab.evaluate(() => window.sondrelPage.lastCheck.finished - window.keyDowns.at(-1)));
}

// 3. A 20,000-line file opened: its check (diagnostics shown), then its
// conversion (messages, what sondrel prints, files).
const big = { check: [], convert: [] };
for (let i = 0; i < Math.max(3, Math.ceil(runs / 2)); ++i) {
  await loadPage(tab);
  await openFile(tab, files["plan_20000.txt"]);
  const { lastCheck, lastConversion } = await tab.evaluate(() => ({ lastCheck: window.sondrelPage.lastCheck, lastConversion: window.sondrelPage.lastConversion }));
  big.check.push(lastCheck.finished - lastCheck.started);
  big.convert.push(lastConversion.finished - lastConversion.started);
}
await browser.close();

console.log(`page ready (cold, first load): ${ms(cold)}`);
console.log(`page ready (median of ${runs} loads): ${ms(median(ready))}  [${ready.map((v) => v.toFixed(0)).join(" ")}]`);
console.log(`keystroke to diagnostics, 300 lines (median of ${keystroke.length}): ${ms(median(keystroke))}  max ${ms(Math.max(...keystroke))}`);
console.log(`20,000 lines, check in the page (median of ${big.check.length}): ${ms(median(big.check))}`);
console.log(`20,000 lines, conversion in the page (median of ${big.convert.length}): ${ms(median(big.convert))}`);
if (hasLint) {
  const lint = [];
  for (let i = 0; i < runs; ++i) {
    const started = performance.now();
    spawnSync(lintPath, ["--format=json", "--plan", files["plan_20000.txt"]], { stdio: "ignore" });
    lint.push(performance.now() - started);
  }
  console.log(`20,000 lines, sondrel-lint --format=json --plan, whole process (median of ${runs}): ${ms(median(lint))}`);
  console.log(`ratio page check / sondrel-lint: ${(median(big.check) / median(lint)).toFixed(2)}x`);
} else {
  console.log(`sondrel-lint not found at ${lintPath}: no ratio`);
}
