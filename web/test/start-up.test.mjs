// The page's two scripts load without holding up the page, so either may
// run first: the page must start, check and convert in either order, and
// say so when the engine's script never runs. Each case opens a copy of
// the built page whose head loads the scripts in one fixed order.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { launch, pageResults, pagePath, typeAtEnd } from "./harness.mjs";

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
const scriptTags = /<script src="sondrel-engine\.js" async><\/script>\n<script src="sondrel-web\.js" defer><\/script>\n/;

// A copy of the page that loads the scripts of `head` in its head and
// those of `end` at the end of its body in place of its own two, without
// the files named in `missing`.
function pageCopy({ head = "", end = "", missing = [] }) {
  assert.match(built, scriptTags);
  const dir = mkdtempSync(join(tmpdir(), "sondrel-web-start-"));
  copies.push(dir);
  for (const file of ["sondrel-engine.js", "sondrel-web.js", "style.css"]) {
    if (!missing.includes(file)) copyFileSync(join(dirname(pagePath), file), join(dir, file));
  }
  writeFileSync(join(dir, "index.html"), built.replace(scriptTags, head).replace("</body>", `${end}</body>`));
  return pathToFileURL(join(dir, "index.html")).href;
}

async function withCopy(url, body) {
  const tab = await browser.newPage();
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
];
for (const { name, scripts } of orders) {
  test(`the page starts, checks and converts with ${name}`, async () => {
    await withCopy(pageCopy(scripts), async (tab) => {
      // Not ready within this long means the page and the engine never met.
      await tab.waitForFunction(() => window.sondrelPage?.timings.ready !== undefined, { timeout: 20000 });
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
