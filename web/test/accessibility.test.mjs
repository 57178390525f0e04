// The page for people who use assistive technology or the keyboard alone:
// axe-core finds nothing in the states a user meets, the skip links take
// the focus past a long list of problems, and the editor's margin marks
// errors and warnings by symbol, not colour alone.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, launchForDark, openFile, press, root, withPage } from "./harness.mjs";
import { writePlans } from "./plans.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

const plans = writePlans({
  // errors and warnings, in a file shorter than the editor
  "errors.txt": "MPS 2\nPFD 1 2500\nXYZ 1\nSAP 10\n=== part\n",
  // a file taller than the editor, whose 192 warnings make a long list
  "warnings.txt": "PNB 10\n".repeat(192),
});

let browser;
// Firefox's pages in their dark theme need a browser of their own.
let darkFirefox = null;
before(async () => {
  browser = await launch();
  darkFirefox = await launchForDark();
});
after(async () => {
  await browser?.close();
  await darkFirefox?.close();
});

// axe-core's findings on the page as it is, one line each: the rule, and
// the elements it found. What axe leaves for a person to review counts
// too, as an attribute it calls poorly supported, but for the contrast of
// text scrolled out of sight, whose background it cannot tell. While the
// page's script is `held` back, only the editor's place is looked at: the
// tables have no rows until the script fills them.
async function axeFindings(tab, { held = false } = {}) {
  if (!held) await tab.waitForFunction(() => document.querySelectorAll("#catalogue tbody tr").length > 0);
  if (!(await tab.evaluate(() => "axe" in window))) await tab.evaluate(axeSource);
  return tab.evaluate(async (held) => {
    const context = held ? { include: ["#editor"] } : document;
    const { violations, incomplete } = await window.axe.run(context, { resultTypes: ["violations", "incomplete"] });
    const toReview = incomplete.filter((r) => r.id !== "color-contrast");
    return [...violations, ...toReview].map((r) => `${r.id} (${r.impact}): ${r.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  }, held);
}

async function openSearch(tab) {
  await tab.waitForFunction(() => window.sondrelPage.lateLoaded);
  await tab.evaluate(() => window.sondrelPage.editor.view.focus());
  await press(tab, "Control+f");
  await tab.waitForFunction(() => document.querySelector(".cm-search button[name=close]")?.textContent === "Close");
}

async function hoverMark(tab) {
  const { x, y } = await tab.$eval(".cm-lint-marker-error", (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await tab.mouse.move(x, y);
  await tab.waitForSelector(".cm-tooltip-lint");
}

describe("axe-core finds nothing", () => {
  const states = [
    { name: "on the empty page" },
    { name: "with the text box in the editor's place, before the page's script has run", held: true },
    { name: "with errors and warnings", file: plans["errors.txt"] },
    { name: "with a file taller than the editor", file: plans["warnings.txt"] },
    { name: "with the unchecked switch on", file: plans["errors.txt"], unchecked: true },
    { name: "at phone width", file: join(root, "examples", "long_mission.txt"), viewport: { width: 390, height: 844 } },
    { name: "at phone width with errors", file: plans["errors.txt"], viewport: { width: 390, height: 844 } },
    { name: "with the search panel open", file: plans["errors.txt"], action: openSearch },
    { name: "with a mark's problems shown beside it", file: plans["errors.txt"], action: hoverMark },
    { name: "in the dark theme, with errors and warnings", file: plans["errors.txt"], dark: true },
  ];
  for (const { name, file, unchecked, viewport, held, action, dark } of states) {
    test(name, async () => {
      await withPage(dark ? darkFirefox ?? browser : browser, { viewport, holdBack: held, dark }, async (tab) => {
        if (dark) assert.equal(await tab.evaluate(() => getComputedStyle(document.documentElement).backgroundColor), "rgb(22, 22, 22)");
        if (file) await openFile(tab, file);
        if (unchecked) await tab.click("#unchecked");
        if (action) await action(tab);
        assert.deepEqual(await axeFindings(tab, { held }), []);
      });
    });
  }
});

const focused = (tab) =>
  tab.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.textContent.trim();
  });

describe("skip links", () => {
  test("from the editor, past 192 problems, to the downloads in three keys", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, plans["warnings.txt"]);
      await tab.click(".cm-content");
      await tab.keyboard.press("Tab");
      assert.equal(await focused(tab), "Skip the problems, to the SBD messages");
      // The link shows while it has the focus.
      const shown = await tab.$eval(".pane .skip-link", (a) => {
        const { width, height } = a.getBoundingClientRect();
        return { width, height };
      });
      assert.ok(shown.width > 50 && shown.height > 10, JSON.stringify(shown));
      await tab.keyboard.press("Enter");
      assert.equal(await focused(tab), "messages-heading");
      await tab.keyboard.press("Tab");
      assert.equal(await focused(tab), "download-all");
      await tab.keyboard.press("Tab");
      assert.equal(await focused(tab), "Download warnings.txt.0.sbd");
    });
  });

  test("from the top of the page to the problems and to the messages", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, plans["errors.txt"]);
      const links = await tab.$$eval(".skip-links a", (all) => all.map((a) => a.getBoundingClientRect().width));
      assert.deepEqual(links.map((w) => w <= 1), [true, true], "the links are hidden until focused");

      await tab.keyboard.press("Tab");
      assert.equal(await focused(tab), "Skip to the problems");
      await tab.keyboard.press("Enter");
      assert.equal(await focused(tab), "diagnostics-heading");
      await tab.keyboard.press("Tab");
      assert.equal(await focused(tab), "shown-all");
      await tab.keyboard.press("Tab");
      // Firefox stops first on the list itself, as it does on any element
      // that scrolls.
      if ((await focused(tab)) === "diagnostics") await tab.keyboard.press("Tab");
      assert.match(await focused(tab), /^\u2716 Error\s*line 2, column 7/);

      await tab.keyboard.down("Shift");
      for (let i = 0; i < 50 && (await focused(tab)) !== "Skip to the SBD messages"; ++i) await tab.keyboard.press("Tab");
      await tab.keyboard.up("Shift");
      await tab.keyboard.press("Enter");
      assert.equal(await focused(tab), "messages-heading");
    });
  });
});

test("the margin marks an error with \u2716 and a warning with \u26A0, in text", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, plans["errors.txt"]);
    const markers = await tab.$$eval(".cm-gutter-lint .cm-gutterElement", (elements) =>
      elements
        .filter((e) => e.querySelector(".cm-lint-marker"))
        .map((e) => {
          const marker = e.querySelector(".cm-lint-marker");
          return { top: Math.round(e.getBoundingClientRect().top), symbol: getComputedStyle(marker, "::before").content };
        }));
    const lineTops = await tab.$$eval(".cm-line", (lines) => lines.map((l) => Math.round(l.getBoundingClientRect().top)));
    const byLine = markers.map((m) => [lineTops.indexOf(m.top) + 1, m.symbol]);
    assert.deepEqual(byLine, [[2, '"\u2716"'], [3, '"\u2716"'], [4, '"\u26A0"'], [5, '"\u26A0"']]);
  });
});
