// The page on a phone's width and at 200% zoom: nothing is cut off or
// needs sideways scrolling, but for the editor's own long lines.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, openFile, root, setOutputName, setUnchecked, withPage } from "./harness.mjs";
import { writePlans } from "./plans.mjs";

const { "errors.txt": errors } = writePlans({ "errors.txt": "MPS 2\nPFD 1 2500\nXYZ 1\nSAP 10\n=== part\n" });

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// Everything on the page that reaches past the window's sides, and every
// box that scrolls sideways or hides what does not fit, outside the editor
// and the text fields (whose own long text scrolls inside them); text
// hidden on purpose for screen readers is left out, and so is a line cut
// short with an ellipsis, which says that there is more.
function overflowing() {
  const width = document.documentElement.clientWidth;
  const hiddenOnPurpose = (e) => {
    for (let a = e; a; a = a.parentElement) if (getComputedStyle(a).clipPath === "inset(50%)") return true;
    return false;
  };
  const name = (e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ""}${e.className ? `.${[...e.classList].join(".")}` : ""}`;
  const found = [];
  for (const e of document.body.querySelectorAll("*")) {
    if (e.closest(".cm-editor") || hiddenOnPurpose(e)) continue;
    const box = e.getBoundingClientRect();
    if (box.width === 0 && box.height === 0) continue;
    if (box.left < -0.5 || box.right > width + 0.5) found.push(`${name(e)} spans ${box.left}..${box.right} of ${width}`);
    if (e.matches("input")) continue;
    const style = getComputedStyle(e);
    if (style.overflowX !== "visible" && style.textOverflow !== "ellipsis" && e.scrollWidth > e.clientWidth + 1) {
      found.push(`${name(e)} holds ${e.scrollWidth}px in ${e.clientWidth}px`);
    }
  }
  const page = document.documentElement.scrollWidth - width;
  if (page > 0) found.push(`the page is ${page}px too wide`);
  return found;
}

// The unchecked switch's box and the first line of its label: the same
// line when their boxes overlap in height.
function checkboxBesideLabel() {
  const box = document.getElementById("unchecked").getBoundingClientRect();
  const label = document.querySelector("label[for=unchecked]").getClientRects()[0];
  return box.bottom > label.top && box.top < label.bottom && box.right <= label.left;
}

const screens = [
  { name: "a phone's 390 px", viewport: { width: 390, height: 844, deviceScaleFactor: 3 } },
  // 200% of a 1280 x 1000 window
  { name: "200% zoom", viewport: { width: 640, height: 500, deviceScaleFactor: 2 } },
];
const states = [
  {
    name: "three messages under a long output name",
    async set(tab) {
      await openFile(tab, join(root, "examples", "long_mission.txt"));
      await setOutputName(tab, "float-4711-winter-redeployment-with-ice-avoidance.txt");
    },
  },
  {
    name: "errors, unchecked",
    async set(tab) {
      await openFile(tab, errors);
      await setUnchecked(tab, true);
    },
  },
];

for (const screen of screens) {
  for (const state of states) {
    test(`at ${screen.name}, ${state.name}: nothing cut off, nothing to scroll sideways`, async () => {
      await withPage(browser, { viewport: screen.viewport }, async (tab) => {
        await state.set(tab);
        await tab.waitForFunction(() => document.querySelectorAll("#catalogue tbody tr").length > 0);
        assert.deepEqual(await tab.evaluate(overflowing), []);
        assert.ok(await tab.evaluate(checkboxBesideLabel), "the checkbox is on a line apart from its label");
        // Every column of the tables shows: their cells lie inside the window.
        const cells = await tab.$$eval("#messages tbody tr:first-child td, #catalogue tbody tr:first-child > *", (all) =>
          all.map((c) => c.getBoundingClientRect()).map((r) => r.width > 0 && r.right <= document.documentElement.clientWidth));
        assert.deepEqual(cells, new Array(cells.length).fill(true));
        assert.ok(cells.length >= 5);
      });
    });
  }
}
