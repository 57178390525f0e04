// Takes the README's picture of the page: a command file with errors and
// warnings, opened from disk in headless Chromium.
// Usage (from web/): node screenshot.mjs OUT.png
import { writeFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, openFile, openPage } from "./test/harness.mjs";

const [out] = process.argv.slice(2);
const file = join(mkdtempSync(join(tmpdir(), "sondrel-web-shot-")), "next_cycle.txt");
writeFileSync(file, [
  "// Next cycle: deeper park, shorter surface time",
  "MPS 2",
  "MIS 1 500",
  "PFD 2 2500",
  "PTO 2 36000",
  "PNB 1000",
  "SAP 10",
  "DTD 2",
  "SGT 15",
  "",
].join("\n"));

const browser = await launch();
const tab = await openPage(browser, { viewport: { width: 1280, height: 1000 } });
await openFile(tab, file);
await tab.click(".cm-content");
// Hover the first error so that its explanation shows.
const range = await tab.$(".cm-lintRange-error");
await range.hover();
await tab.waitForSelector(".cm-tooltip-lint");
await tab.screenshot({ path: out });
await browser.close();
