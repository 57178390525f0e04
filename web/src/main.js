// The page: opens a command file, checks it with the engine after each
// change, and shows the results beside the editor.
import wasmBytes from "sondrel-engine.wasm";
import { createEditor } from "./editor.js";
import { Engine } from "./engine.js";
import { renderCatalogue, renderDiagnostics, renderMessages } from "./panels.js";

const started = performance.now();
const byId = (id) => document.getElementById(id);
const encoder = new TextEncoder();
// The bytes are kept as they are: a byte order mark stays, an invalid
// sequence is shown as U+FFFD while the file's own bytes are checked.
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

const page = {
  engine: null,
  fileName: "commands.txt",
  // The opened file's own bytes, until the text is edited: they are what
  // the engine checks, so that line ends, a byte order mark or bytes that
  // are not UTF-8 reach it unchanged.
  openedBytes: null,
  report: null,
  conversion: null,
  catalogue: null,
  checks: 0,
  conversions: 0,
  lastCheck: { started: 0, finished: 0 },
  lastConversion: { started: 0, finished: 0 },
  timings: {},
};
window.sondrelPage = page;

const outputName = byId("output-name");
const unchecked = byId("unchecked");
const status = byId("status");
const editor = createEditor(byId("editor"), () => {
  page.openedBytes = null;
  check();
});

function currentBytes() {
  return page.openedBytes ?? encoder.encode(editor.text());
}

// Files up to this many bytes are converted in the same task as their
// check; longer ones a moment later, so that typing in them stays quick.
const CONVERT_AT_ONCE_BYTES = 64 * 1024;
let pendingConversion = 0;

// Checks the text and shows its diagnostics at once, then brings the
// messages panel up to date.
function check() {
  if (!page.engine) return;
  page.lastCheck.started = performance.now();
  const bytes = currentBytes();
  page.report = page.engine.lint(page.fileName, bytes);
  page.lastCheck.linted = performance.now();
  editor.showDiagnostics(page.report.files[0].diagnostics);
  page.lastCheck.shownInEditor = performance.now();
  renderDiagnostics(byId("diagnostics"), byId("summary"), page.report, (d) => editor.goTo(d));
  page.checks += 1;
  page.lastCheck.finished = performance.now();
  clearTimeout(pendingConversion);
  if (bytes.length <= CONVERT_AT_ONCE_BYTES) {
    convert(bytes);
  } else {
    page.conversion = null;
    pendingConversion = setTimeout(() => convert(bytes), 0);
  }
}

// Runs the road on the text and shows its messages, what it printed and
// its files.
function convert(bytes = currentBytes()) {
  const started = performance.now();
  const name = outputName.value;
  byId("output-example").textContent = `${name}.0.sbd`;
  byId("unchecked-banner").hidden = !unchecked.checked;
  document.body.classList.toggle("is-unchecked", unchecked.checked);
  if (name.includes("/") || name.includes("\0")) {
    page.conversion = { ok: false, printed: "", error: "the output name is a file name here: leave out \"/\"", files: [] };
  } else {
    page.conversion = page.engine.convert(bytes, name, unchecked.checked);
  }
  renderMessages({ table: byId("messages"), note: byId("files-note"), printed: byId("printed") }, page.report,
                 page.conversion, unchecked.checked);
  page.conversions += 1;
  page.lastConversion = { started, finished: performance.now() };
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  page.fileName = file.name;
  byId("file-name").textContent = file.name;
  outputName.value = file.name;
  editor.load(decoder.decode(bytes));
  page.openedBytes = bytes;
  check();
  status.textContent = `Opened ${file.name}.`;
}

byId("file-input").addEventListener("change", (event) => {
  const [file] = event.target.files;
  if (file) openFile(file);
});
// A file dropped anywhere on the page is opened, never shown by the
// browser in place of the page.
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const [file] = event.dataTransfer?.files ?? [];
  if (file) openFile(file);
});
outputName.addEventListener("input", () => page.engine && convert());
unchecked.addEventListener("change", () => page.engine && check());

page.ready = Engine.load(wasmBytes).then((engine) => {
  page.timings.engineLoaded = performance.now();
  page.engine = engine;
  check();
  // Milliseconds from the start of the page's navigation.
  page.timings.scriptStarted = started;
  page.timings.ready = performance.now();
  status.textContent = "Ready. Type commands, or open a command file.";
  // The catalogue is below the fold: filled once the editor is ready.
  setTimeout(() => {
    page.catalogue = engine.catalogue();
    renderCatalogue(byId("catalogue"), byId("catalogue-search"), byId("catalogue-count"), page.catalogue);
  }, 0);
});
page.ready.catch((error) => {
  status.textContent = `The engine could not start: ${error}`;
});
