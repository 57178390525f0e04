// Drives the built page in one of Debian's browsers, headless, opened from
// disk with every request that is not for a local file refused. The
// browser is chosen here alone, by SONDREL_WEB_BROWSER, so that every test
// file runs in each: `chromium` (the default) over the DevTools protocol,
// or `firefox` (Debian's firefox-esr) over WebDriver BiDi.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const pagePath = resolve(process.env.SONDREL_WEB_PAGE ?? join(root, "build/wasm/web/page/index.html"));
export const sondrelPath = resolve(process.env.SONDREL ?? join(root, "build/debug/src/sondrel"));
export const lintPath = resolve(process.env.SONDREL_LINT ?? join(root, "build/debug/lint/sondrel-lint"));
export const mailPath = resolve(process.env.SONDREL_MAIL ?? join(root, "build/debug/mail/sondrel-mail"));
export const hasLint = (() => {
  try {
    return statSync(lintPath).isFile();
  } catch {
    return false;
  }
})();

const browsers = {
  chromium: {
    browser: "chrome",
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    // Root has no user namespace sandbox here.
    args: ["--no-sandbox"],
  },
  firefox: {
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
  },
};
export const browserName = process.env.SONDREL_WEB_BROWSER ?? "chromium";
if (!browsers[browserName]) {
  throw new Error(`SONDREL_WEB_BROWSER is ${browserName}: it names one of ${Object.keys(browsers).join(", ")}`);
}

// How long the browser may take to start, to answer the driver or to show
// what a test waits for. The tests run beside other work on a loaded
// machine, so this bounds only a browser that has hung, never one that is
// slow.
const patience = 10 * 60 * 1000;

// A tab that waits with that patience.
export function patient(tab) {
  tab.setDefaultTimeout(patience);
  return tab;
}

// The browser. Firefox's driver cannot ask one page for its dark theme,
// as a system set to dark does: with `dark`, Firefox asks every page for
// it (Chromium is asked per page, by openPage).
export async function launch({ dark = false } = {}) {
  const darkFirefox = dark && browserName === "firefox";
  return puppeteer.launch({
    ...browsers[browserName],
    headless: true,
    timeout: patience,
    protocolTimeout: patience,
    ...(darkFirefox ? { extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": 0 } } : {}),
  });
}
// A browser for pages in their dark theme, as openPage's `dark` needs.
export const launchForDark = () => (browserName === "firefox" ? launch({ dark: true }) : null);

// A new tab with the page opened from disk and its engine ready. Requests
// for anything but the page's own files are refused and recorded in
// `tab.refused`; downloads go to `tab.downloads`. With `holdBack`, the
// page's own script is held back: the tab is handed over once the page
// shows the text box in the editor's place, and `tab.release()` runs the
// script and returns once the page is ready. (A copy of the page without
// the script is opened, and the script added to it: Firefox lets the
// driver hold back no request for a file.)
export async function openPage(browser, { viewport = { width: 1280, height: 1000 }, offline = false, holdBack = false, dark = false } = {}) {
  // Each tab has a browser context of its own, which saves its downloads
  // in a folder of its own.
  const downloads = mkdtempSync(join(tmpdir(), "sondrel-web-downloads-"));
  const context = await browser.createBrowserContext({ downloadBehavior: { policy: "allow", downloadPath: downloads } });
  const tab = patient(await context.newPage());
  tab.downloads = downloads;
  tab.once("close", () => context.close().catch(() => {}));
  tab.refused = [];
  tab.errors = [];
  tab.on("pageerror", (error) => tab.errors.push(error.message));
  await tab.setRequestInterception(true);
  tab.on("request", (request) => {
    const url = request.url();
    if (url.startsWith("file:") || url.startsWith("data:") || url.startsWith("blob:")) {
      request.continue();
    } else {
      tab.refused.push(url);
      request.abort("internetdisconnected");
    }
  });
  await tab.setViewport(viewport);
  if (dark && browserName !== "firefox") await tab.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  if (offline) await tab.setOfflineMode(true);
  if (!holdBack) {
    await loadPage(tab);
    return tab;
  }
  await tab.goto(pathToFileURL(pageWithoutScript()).href);
  tab.release = async () => {
    await tab.evaluate(() => {
      const script = document.createElement("script");
      script.src = "sondrel-web.js";
      document.head.append(script);
    });
    await tab.waitForFunction(() => window.sondrelPage !== undefined);
    await tab.evaluate(() => window.sondrelPage.ready);
  };
  return tab;
}

// A copy of the page whose HTML does not load the page's own script, made
// once.
let withoutScript = null;
function pageWithoutScript() {
  if (withoutScript) return withoutScript;
  const tag = '<script src="sondrel-web.js" defer></script>\n';
  const html = readFileSync(pagePath, "utf8");
  assert.ok(html.includes(tag), "the page loads its script as expected");
  const dir = mkdtempSync(join(tmpdir(), "sondrel-web-held-"));
  for (const name of readdirSync(dirname(pagePath))) copyFileSync(join(dirname(pagePath), name), join(dir, name));
  withoutScript = join(dir, basename(pagePath));
  writeFileSync(withoutScript, html.replace(tag, ""));
  return withoutScript;
}

// A new tab opened as a user opens one in a running browser: in the
// browser's own profile, with no request interception and no download
// folder of its own; the page opened from disk and its engine ready. For
// timing the page as its users get it; the tests use `openPage`.
export async function openUserTab(browser) {
  const tab = patient(await browser.newPage());
  await tab.setViewport({ width: 1280, height: 1000 });
  await loadPage(tab);
  return tab;
}

// Runs `body` with a tab of its own opened as `openPage` opens it, checks
// that the page raised no error meanwhile, and closes the tab.
export async function withPage(browser, options, body) {
  const tab = await openPage(browser, options);
  try {
    await body(tab);
    assert.deepEqual(tab.errors, []);
  } finally {
    await tab.close();
  }
}

export async function loadPage(tab) {
  await tab.goto(pathToFileURL(pagePath).href);
  await tab.evaluate(() => window.sondrelPage.ready);
}

// Runs `action` and waits until the page has asked the engine for
// something after it and shows the engine's results for the current text
// and settings.
export async function andSettled(tab, action) {
  const before = await tab.evaluate(() => window.sondrelPage.requests);
  await action();
  await tab.waitForFunction((n) => window.sondrelPage.requests > n && window.sondrelPage.isSettled(), {}, before);
}

// Puts the cursor at the end of the text, as Ctrl+End does. The click is
// on the first line drawn: the middle of a long text's content is out of
// sight, where Firefox's driver clicks beside the editor.
export async function toEndOfText(tab) {
  await tab.click(".cm-line");
  await tab.keyboard.down("Control");
  await tab.keyboard.press("End");
  await tab.keyboard.up("Control");
}

// Presses a key with modifiers held, "Control+Shift+k" or "Shift+ArrowLeft"
// for example.
export async function press(tab, keys) {
  const parts = keys.split("+");
  const key = parts.pop();
  for (const modifier of parts) await tab.keyboard.down(modifier);
  await tab.keyboard.press(key);
  for (const modifier of parts.reverse()) await tab.keyboard.up(modifier);
}

// Types at the end of the text, as a person would, and waits for the
// engine's results.
export async function typeAtEnd(tab, text) {
  await toEndOfText(tab);
  await andSettled(tab, () => tab.keyboard.type(text));
}

// Opens `file` through the page's file picker and waits for its check and
// conversion.
export async function openFile(tab, file) {
  const input = await tab.$("#file-input");
  await andSettled(tab, () => input.uploadFile(file));
}

export async function setOutputName(tab, name) {
  await andSettled(tab, () =>
    tab.$eval("#output-name", (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event("input"));
    }, name));
}

export async function setUnchecked(tab, on) {
  const checked = await tab.$eval("#unchecked", (box) => box.checked);
  if (checked !== on) await andSettled(tab, () => tab.click("#unchecked"));
}

// What the page found: the diagnostics document, and the run of the
// program: its status, what it printed on each stream, in order, and the
// text shown for it.
export async function pageResults(tab) {
  return tab.evaluate(() => {
    const { report, run } = window.sondrelPage;
    const printed = (stream) => run.output.filter((p) => p.stream === stream).map((p) => p.text).join("");
    return {
      report,
      status: run.status,
      stdout: printed(1),
      stderr: printed(2),
      output: run.output,
      printedText: document.getElementById("printed").textContent,
      statusText: document.getElementById("exit-status").textContent,
      buttons: [...document.querySelectorAll("#messages button.download")].map((b) => b.textContent),
    };
  });
}

// The names of the files in the tab's download folder, once none of them
// is still being written, else none: Chromium writes a download to
// NAME.crdownload, Firefox to a .part file beside an empty NAME, and
// renames it when done. No file the page saves is empty.
export function arrivedDownloads(tab) {
  const names = readdirSync(tab.downloads);
  const done = (n) => {
    if (n.endsWith(".crdownload") || n.endsWith(".part")) return false;
    try {
      return statSync(join(tab.downloads, n)).size > 0;
    } catch {
      return false; // renamed meanwhile
    }
  };
  return names.every(done) ? names : [];
}

// The browser lets a page save only a few files in a row before it asks
// the user; a fresh load of the page starts the count anew.
const DOWNLOADS_PER_LOAD = 10;

// Clicks every download button, one after the other, each once the file
// of the one before has arrived; returns the files, by name. `reload`
// loads the page again in the same state, for the next few downloads. The
// count runs on across calls on the same tab, since the browser counts
// every download since the page was loaded.
export async function downloadAll(tab, reload) {
  for (const name of readdirSync(tab.downloads)) rmSync(join(tab.downloads, name));
  const arrived = () => arrivedDownloads(tab);
  const count = (await tab.$$("#messages button.download")).length;
  tab.downloadsSinceLoad ??= 0;
  for (let index = 0; index < count; ++index) {
    if (tab.downloadsSinceLoad >= DOWNLOADS_PER_LOAD) {
      await reload();
      tab.downloadsSinceLoad = 0;
    }
    const buttons = await tab.$$("#messages button.download");
    await buttons[index].click();
    ++tab.downloadsSinceLoad;
    const deadline = Date.now() + 10000;
    while (arrived().length <= index) {
      if (Date.now() > deadline) throw new Error(`download ${index} did not arrive: ${readdirSync(tab.downloads).join(", ")}`);
      await new Promise((r) => setTimeout(r, 5));
    }
  }
  return new Map(arrived().map((n) => [n, readFileSync(join(tab.downloads, n))]));
}

// Runs the program itself as `sondrel [FLAGS] NAME OUTPUT` in a scratch
// folder that holds only a copy of `input` under its own name NAME, as the
// page runs it; returns its status, output and the files it wrote there.
export function runSondrel(input, output, flags = []) {
  const scratch = mkdtempSync(join(tmpdir(), "sondrel-web-run-"));
  const name = basename(input);
  spawnSync("cp", [input, join(scratch, name)]);
  const run = spawnSync(sondrelPath, [...flags, name, output], { cwd: scratch, env: { ...process.env, NO_COLOR: "1" } });
  const files = new Map(readdirSync(scratch).filter((n) => n !== name).map((n) => [n, readFileSync(join(scratch, n))]));
  return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString(), files };
}

// sondrel-lint's JSON document for `input`, shown under its base name.
export function runLint(input) {
  const run = spawnSync(lintPath, ["--format=json", "--plan", input.split("/").pop()], { cwd: dirname(input) });
  return JSON.parse(run.stdout.toString());
}

// sondrel-lint's catalogue document.
export function runLintCatalogue() {
  return JSON.parse(spawnSync(lintPath, ["--commands", "--format=json"]).stdout.toString());
}
