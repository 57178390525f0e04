// The page's state: the text and its file, the settings, and the
// engine's latest results, kept as the editor, the engine's worker and
// the panels beside the editor change them. The page's script (main.js)
// wires the page's controls and the engine to what is here.
import { countsText, placeOf, renderCatalogue, renderDiagnostics, renderMessages, showOnly } from "./panels/panels.js";
import { CheckingMarks } from "./panels/checking-marks.js";
import { commandLine, renderPrinted } from "./panels/printed-output.js";
import { diagnosticRanges } from "./editor/diagnostics.js";
import { createEditor } from "./editor/editor.js";
import { CHECK_HERE_UP_TO, READY_STATUS } from "./editor/text-box.js";
import { applyDiagnosticsChange } from "./engine/diagnostics-change.js";
import { enginePort, onPageEngine, pageEngine, takeBoxCheck } from "./engine/hub.js";
import { PackedPlan, unpackFiles, unpackOutput } from "./engine/transfer.js";
import { conversionKind, convertFrom, fileNoticeText, openBytes, seemsCrLineEnds, textBytes } from "./files/command-file.js";
import { download, zipOf } from "./files/downloads.js";
import { outputNameRefusal } from "./files/file-names.js";
import { forgetText, keepText } from "./files/kept-text.js";
import { lateParts, loadLateScript } from "./late-script.js";

export const byId = (id) => document.getElementById(id);

export const page = {
  fileName: "commands.txt",
  format: openBytes(new Uint8Array(0)).format,
  // The opened file's own bytes until the text is edited: they are what
  // the engine checks and what saving stores, so that line ends, a byte
  // order mark or bytes that are not UTF-8 stay as they are.
  openedBytes: new Uint8Array(0),
  // The encoding a file that is not UTF-8 is offered its conversion from
  // ("utf-16le", "utf-16be", "windows-1252"), while it is; until then the
  // text cannot be edited.
  convertFrom: null,
  modified: false,
  // The text as last opened or saved, and its bytes, to tell whether the
  // text is modified: undoing back to it leaves it unmodified. No text
  // (null) when none was opened or saved: an empty text is unmodified.
  saved: { doc: null, bytes: null },
  // The text's version, counted up with each change, and the changes since
  // the oldest version whose diagnostics may still come.
  version: 0,
  changes: [],
  settings: { id: 0, outputName: "commands.txt", unchecked: false },
  // The engine's name for the first SBD file under the current settings.
  firstFileName: null,
  report: null,
  run: null,
  offered: [],
  catalogue: null,
  checks: 0,
  // Whether the page's second script has come and the editor holds its
  // parts.
  lateLoaded: false,
  conversions: 0,
  // Counted up with every change of the text or the settings, for the
  // tests and the benchmark to wait on.
  requests: 0,
  checkedVersion: -1,
  convertedKey: "",
  lastCheck: {},
  // Texts of at most this many characters are checked on the page's own
  // thread as they are typed (see checkNow); the tests change it.
  checkHereUpTo: CHECK_HERE_UP_TO,
  checksHere: 0,
  timings: { scriptStarted: performance.now() },
};
window.sondrelPage = page;

export const status = byId("status");
export const outputName = byId("output-name");
export const unchecked = byId("unchecked");

function post(message, transfer = []) {
  ++page.requests;
  enginePort.postMessage(message, transfer);
}

function setModified(modified) {
  page.modified = modified;
  // "Saved" no longer says how the text stands.
  if (modified && status.textContent.startsWith("Saved ")) status.textContent = READY_STATUS;
  keepLater();
  setHidden(byId("modified"), !modified);
  showFileNotice();
}

// Only what changes is written: each write makes the browser work out the
// style of what it touches again, and the notice rarely changes as one
// types.
function setHidden(element, hidden) {
  if (element.hidden !== hidden) element.hidden = hidden;
}

function showFileNotice() {
  const text = fileNoticeText(page);
  const notice = byId("file-notice");
  setHidden(notice, text === null);
  if (notice.firstChild.textContent !== (text ?? "")) notice.firstChild.textContent = text ?? "";
  setHidden(byId("convert-file"), page.convertFrom === null);
  setHidden(byId("convert-cr"), !page.crLineEnds || page.convertFrom !== null);
}

const marks = new CheckingMarks(
  {
    problems: { busy: byId("diagnostics"), dimmed: [byId("diagnostics"), byId("summary")] },
    messages: { busy: byId("messages-pane"), dimmed: [byId("messages-pane")] },
  },
  () => byId("messages-pane").querySelectorAll("button.download, #download-all, #make-mails, #download-mails"),
);
const markProblemsChecking = (checking) => marks.set("problems", checking);
const markMessagesChecking = (checking) => marks.set("messages", checking);

function markChecking() {
  markProblemsChecking(true);
  markMessagesChecking(true);
}

export function sendSettings() {
  page.settings = { id: page.settings.id + 1, outputName: outputName.value, unchecked: unchecked.checked };
  post({ type: "settings", settings: page.settings });
  byId("unchecked-banner").hidden = !unchecked.checked;
  document.body.classList.toggle("is-unchecked", unchecked.checked);
  markMessagesChecking(true);
}

// Shows the name the engine gives the first SBD file for the current
// output name, and whether a browser would save the files so named.
function showFirstFileName({ settingsId, firstFileName }) {
  if (settingsId !== page.settings.id) return;
  page.firstFileName = firstFileName;
  byId("output-example").textContent = firstFileName;
  showRefusal(outputNameRefusal(page.settings.outputName, [firstFileName]));
}

// Loads a text into the editor and the engine. The editor is left as it
// is when it was just made holding the text (`fresh`), so a fresh page
// builds it once.
function load(text, format, bytes, fresh = false) {
  page.format = format;
  page.openedBytes = bytes;
  page.crLineEnds = seemsCrLineEnds(text);
  page.version += 1;
  page.changedAt = performance.now();
  page.changes = [];
  heldEdits = null;
  // The engine's worker checks the text while the editor is made to hold it.
  post({ type: "open", version: page.version, text, bytes, format, displayName: page.fileName });
  sentVersion = page.version;
  if (!fresh) editor.load(text, page.convertFrom !== null);
  page.saved = { doc: editor.doc(), bytes };
  setModified(false);
  markChecking();
}

// The engine's worker is sent an edit only once it has checked the text
// it was sent last: the edits made meanwhile wait here, taken together,
// and go as one, which it checks once. Left to the worker, the edits that
// came during a check could not be taken together before the next one,
// as a browser may run the worker's next step before the messages that
// wait for it (Firefox does), and a long text was checked once for every
// key typed.
let sentVersion = 0;
let workerCheckedVersion = 0;
// The edits not yet sent: their changes, composed, the version they make
// and whether the page has checked it itself.
let heldEdits = null;

function sendEdit(version, changes, checkedOnPage) {
  if (workerCheckedVersion < sentVersion) {
    heldEdits = { version, changes: heldEdits ? heldEdits.changes.compose(changes) : changes, checkedOnPage };
    return;
  }
  post({ type: "edit", version, changes: changes.toJSON(), checkedOnPage });
  sentVersion = version;
}

// The worker has checked `version`: the edits held meanwhile go now.
function workerChecked(version) {
  workerCheckedVersion = Math.max(workerCheckedVersion, version);
  if (heldEdits && workerCheckedVersion >= sentVersion) {
    const { version: held, changes, checkedOnPage } = heldEdits;
    heldEdits = null;
    sendEdit(held, changes, checkedOnPage);
  }
}

// A short text is checked on the page's own thread, with the same engine
// module the worker runs, as the key that changed it is handled, and its
// problems are shown in the editor's update for that key: an answer from
// the worker, however quick, is handled only after the key's frame. A
// check of such a text takes a fraction of a millisecond; longer texts are
// left to the worker alone, so that typing never waits for a check. The
// worker still follows every edit, to convert the text once typing
// pauses, but does not send back a check the page has made.
let checkedNow = null;
// The text box's last check, of the text the editor is made with, which
// the editor shows rather than check that text again (see
// editor/text-box.js).
let fromBox = null;

// The check of `doc`, whose bytes are `bytes()`, by the engine on the
// page's thread; null when there is none yet or the text is too long.
function checkHere(doc, bytes) {
  if (pageEngine() === null || doc.length > page.checkHereUpTo) return null;
  const started = performance.now();
  const report = pageEngine().lint(page.fileName, bytes());
  page.checksHere += 1;
  return { report, ranges: diagnosticRanges(doc, report.files[0].diagnostics), started };
}

function checkNow(doc) {
  checkedNow = fromBox ?? checkHere(doc, () => textBytes(doc.toString(), page.format));
  fromBox = null;
  if (checkedNow && untouched(doc)) return { list: [], ranges: [] };
  return checkedNow && { list: checkedNow.report.files[0].diagnostics, ranges: checkedNow.ranges };
}

// Whether there is nothing to report yet: the text is empty and no file
// was opened, as on a fresh page. That it holds no command goes without
// saying there.
const untouched = (doc) => doc.length === 0 && !page.opened;

// Shows the check that checkNow made of the current text, which the
// editor shows already; false if there is none.
function showCheckedNow() {
  if (!checkedNow) return false;
  const { report, ranges, started, firstShown } = checkedNow;
  checkedNow = null;
  showReport(page.version, report, ranges, started, { inEditor: true, firstShown });
  return true;
}

// The editor, in place of the text box that took the typing until now
// (`typed`, what the box held: see editor/text-box.js), made holding what
// the box holds, so that its first check is of that text.
let editor = null;

const cursorPlace = byId("cursor-place");

export function makeEditor(parent, typed) {
  fromBox = takeBoxCheck(typed.text);
  editor = createEditor(parent, {
    text: typed.text,
    selection: { anchor: typed.anchor, head: typed.head },
    checkNow,
    tooltipsIn: byId("tooltips"),
    onCursor({ line, column }) {
      const place = `Line ${line.toLocaleString("en")}, column ${column}`;
      if (cursorPlace.textContent !== place) cursorPlace.textContent = place;
    },
    onEdit(changes) {
      page.version += 1;
      page.changedAt = performance.now();
      page.changes.push({ version: page.version, changes });
      // Back at the text as opened or saved, its bytes are those again.
      const { doc, bytes } = page.saved;
      const back = doc ? editor.doc().eq(doc) : editor.doc().length === 0;
      page.openedBytes = back ? bytes : null;
      if (page.modified === back) setModified(!back);
      else keepLater();
      sendEdit(page.version, changes, checkedNow !== null);
      markMessagesChecking(true);
      if (!showCheckedNow()) markProblemsChecking(true);
    },
  });
  page.editor = editor;
  // Where the diagnostics shown are in the current text.
  Object.defineProperty(page, "ranges", { get: () => editor.ranges(), enumerable: true });
  page.timings.editorReady = performance.now();
  lateParts.then(
    (parts) => {
      editor.addLate(parts.editor);
      page.lateLoaded = true;
      page.timings.lateLoaded = performance.now();
      settle();
    },
    (error) => {
      status.textContent = `Search and some key bindings are missing: ${error.message}.`;
    },
  );
  return editor;
}

function currentBytes() {
  return page.openedBytes ?? textBytes(editor.text(), page.format);
}

// Names the text: the file's name, and the output name after it.
function nameText(name) {
  page.fileName = name;
  byId("file-name").textContent = name;
  outputName.value = name;
}

// Opens a file picked or dropped. It replaces the text, which the load
// takes out of the undo history: a text with changes not saved is
// replaced only once the user says so.
export function offerFile(file) {
  if (!page.modified) {
    openFile(file);
    return;
  }
  ask(`The text has changes that are not saved. Open ${file.name} in its place?`, `Open ${file.name}`, () => openFile(file));
}

// The question before the text is replaced, and what its "yes" does.
let onYes = null;

function ask(question, yes, action) {
  onYes = action;
  byId("replace-text").textContent = question;
  byId("replace-open").textContent = yes;
  byId("replace-question").hidden = false;
  byId("replace-keep").focus();
}

export function answer(yes) {
  const action = onYes;
  onYes = null;
  byId("replace-question").hidden = true;
  editor.view.focus();
  if (yes) action();
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  nameText(file.name);
  const opened = openBytes(bytes);
  page.opened = true;
  page.convertFrom = conversionKind(bytes, opened.format);
  load(opened.text, opened.format, bytes);
  sendSettings();
  status.textContent = `Opened ${file.name}.`;
}

export function convertFile() {
  const kind = page.convertFrom;
  const { text, format } = convertFrom(page.openedBytes, kind);
  page.convertFrom = null;
  load(text, format, null);
  page.saved = { doc: null, bytes: null };
  setModified(true);
  status.textContent = `Converted ${page.fileName} from ${kind === "windows-1252" ? "Windows-1252" : "UTF-16"} to UTF-8.`;
}

// Makes every CR of a text whose lines end in a lone CR a line feed, as
// an edit, which undo takes back.
export function convertCrLineEnds() {
  const { view } = editor;
  const text = view.state.doc.toString();
  const changes = [];
  for (let at = text.indexOf("\r"); at !== -1; at = text.indexOf("\r", at + 1)) changes.push({ from: at, to: at + 1, insert: "\n" });
  page.crLineEnds = false;
  view.dispatch({ changes, userEvent: "input" });
  showFileNotice();
  view.focus();
}

// The text with changes not saved is kept in the browser's storage once
// the typing pauses, and when the page is left; none is kept while the
// text kept on the last visit is offered back.
const KEEP_AFTER_MS = 300;
let keepTimer = 0;
let keptOffered = null;

function keepLater() {
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keepNow, KEEP_AFTER_MS);
}

// Longer texts are not kept: the browser's storage holds a few million
// characters at most.
const KEEP_UP_TO = 2000000;

export function keepNow() {
  clearTimeout(keepTimer);
  if (keptOffered) return;
  if (!page.modified || editor.doc().length > KEEP_UP_TO) {
    page.kept = false;
    forgetText();
    return;
  }
  page.kept = keepText({ name: page.fileName, text: editor.text(), lineEnds: page.format.lineEnds, keptAt: Date.now() });
}

// Offers back the text `kept` on the last visit.
export function offerKept(kept) {
  keptOffered = kept;
  const lines = kept.text.split("\n").length;
  byId("kept-text").textContent =
    `Changes not saved from your last visit: ${kept.name}, ${lines.toLocaleString("en")} line${lines === 1 ? "" : "s"}, ` +
    `kept ${new Date(kept.keptAt).toLocaleString()}.`;
  byId("kept-offer").hidden = false;
}

export function answerKept(restore) {
  const kept = keptOffered;
  keptOffered = null;
  byId("kept-offer").hidden = true;
  if (!restore) {
    keepNow();
    return;
  }
  const restoreKept = () => {
    nameText(kept.name);
    page.opened = true;
    page.convertFrom = null;
    load(kept.text, { lineEnds: kept.lineEnds === "crlf" ? "crlf" : "lf", valid: true, converted: null }, null);
    page.saved = { doc: null, bytes: null };
    setModified(true);
    sendSettings();
    status.textContent = `Restored ${kept.name}, not saved.`;
  };
  if (page.modified) ask(`The text has changes that are not saved. Restore ${kept.name} in its place?`, `Restore ${kept.name}`, restoreKept);
  else restoreKept();
}

// The changes made to the text since `version`, none if none: the editor
// carries the positions of that version's diagnostics through them.
function changesSince(version) {
  page.changes = page.changes.filter((c) => c.version > version);
  if (page.changes.length === 0) return null;
  return page.changes.map((c) => c.changes).reduce((all, c) => all.compose(c));
}

const fresh = (version) => version === page.version;

// The diagnostics and their ranges as the engine last sent them, in the
// text it checked.
let received = { diagnostics: [], ranges: [] };

function showChecked({ version, report, change }) {
  const started = performance.now();
  received = applyDiagnosticsChange(received, change);
  if (version < page.checkedVersion) return;
  const { diagnostics, ranges } = received;
  report.files[0].diagnostics = diagnostics;
  showReport(version, report, ranges, started);
}

// Shows the check of `version` of the text: its report, and the ranges of
// its diagnostics in that version; `inEditor` when the editor shows them
// already; `firstShown` when the text box showed its first check (see
// editor/text-box.js), which was of the same text.
function showReport(version, report, ranges, started, { inEditor = false, firstShown } = {}) {
  page.checkedVersion = version;
  page.report = report;
  const nothingYet = untouched(editor.doc());
  if (!inEditor) editor.showDiagnostics(nothingYet ? [] : report.files[0].diagnostics, nothingYet ? [] : ranges, changesSince(version));
  renderDiagnostics(byId("diagnostics"), byId("summary"), report, (i) => editor.select(i), { untouched: nothingYet });
  showFirstError(report, nothingYet);
  const current = fresh(version);
  markProblemsChecking(!current);
  page.checks += 1;
  page.lastCheck = { version, started, finished: performance.now(), changedAt: current ? page.changedAt : null };
  if (page.timings.ready === undefined && current) {
    page.timings.ready = firstShown ?? page.lastCheck.finished;
    if (status.textContent !== READY_STATUS) status.textContent = READY_STATUS;
    // The catalogue is below the fold, and search and the full key
    // bindings are not needed before: they are asked for once the first
    // check is shown, since laying out the table and setting up the
    // second script would hold that check up. They are asked for in a
    // task of their own: the first check is often shown as the page's
    // script first runs, and a browser that records where each request
    // came from (its developer tools, or a test driver) would go through
    // all of that script's code for a request made from within it.
    setTimeout(() => {
      post({ type: "catalogue" });
      loadLateScript();
    });
  }
  settle();
}

function showConverted({ version, settingsId, run: ran, files, output, plan }) {
  if (!fresh(version) || settingsId !== page.settings.id) return;
  const started = performance.now();
  const { status: runStatus, shown } = ran;
  // The whole output is read from its bytes only when asked for.
  let pieces = null;
  const run = {
    status: runStatus,
    files: unpackFiles(files),
    outputBytes: output.bytes,
    get output() {
      pieces ??= unpackOutput(output);
      return pieces;
    },
  };
  // The report shown is this version's: it lacks only its batching plan,
  // whose entries are made when asked for.
  const packedPlan = plan ? new PackedPlan(plan) : plan;
  let planEntries = null;
  Object.defineProperty(page.report.files[0], "plan", {
    get: () => (packedPlan ? (planEntries ??= packedPlan.all()) : packedPlan),
    enumerable: true,
    configurable: true,
  });
  page.run = run;
  page.convertedKey = `${version}/${settingsId}`;
  const refusal = outputNameRefusal(page.settings.outputName, [page.firstFileName, ...run.files.map((f) => f.name)]);
  showRefusal(refusal);
  const { unchecked: isUnchecked, outputName: name } = page.settings;
  page.offered = renderMessages(byId("messages"), byId("files-note"), isUnchecked ? null : packedPlan, run,
                                { unchecked: isUnchecked, refusal, save: (f) => download(f.name, f.bytes) });
  renderPrinted(byId("printed"), byId("exit-status"), byId("save-printed"), run, shown, commandLine(page.fileName, name, isUnchecked));
  const all = byId("download-all");
  all.hidden = page.offered.length === 0;
  all.textContent = `Download all as ${name}.zip`;
  markMessagesChecking(false);
  showMailsFor(run);
  page.conversions += 1;
  page.lastConversion = { version, started, finished: performance.now() };
  settle();
}

// The mails of the SBD files offered, made on request by the engine's
// worker with the same code as sondrel-mail. Mails made for an older text
// or older settings are taken away when the new ones' files come.
let mailsAsked = 0;
const MAIL_FIELDS = "sondrel.mail-fields";

function showMailsFor() {
  byId("make-mails").disabled = page.offered.length === 0;
  byId("mails").replaceChildren();
  byId("download-mails").hidden = true;
  byId("mails-problem").hidden = true;
  page.mails = null;
}

export function makeMails() {
  const fields = { modem: byId("mail-modem").value.trim(), to: byId("mail-to").value.trim(), from: byId("mail-from").value.trim() };
  try {
    localStorage.setItem(MAIL_FIELDS, JSON.stringify(fields));
  } catch {
    // Storage turned off: the fields are typed again next time.
  }
  const nonce = [...crypto.getRandomValues(new Uint32Array(2))];
  post({ type: "mails", id: ++mailsAsked, fields, when: Math.floor(Date.now() / 1000), nonce });
}

// The fields as last used, on this browser.
export function fillMailFields() {
  let fields = null;
  try {
    fields = JSON.parse(localStorage.getItem(MAIL_FIELDS));
  } catch {
    fields = null;
  }
  if (!fields) return;
  for (const key of ["modem", "to", "from"]) if (typeof fields[key] === "string") byId(`mail-${key}`).value = fields[key];
}

const encoder = new TextEncoder();

function showMails({ id, result }) {
  if (id !== mailsAsked) return;
  // Counted, for the tests to wait on.
  page.mailsShown = (page.mailsShown ?? 0) + 1;
  const problem = byId("mails-problem");
  problem.hidden = !result.problem;
  problem.textContent = result.problem ? `No mails: ${result.problem}.` : "";
  page.mails = result.mails?.map((m) => ({ name: m.file, attachment: m.attachment, bytes: encoder.encode(m.eml) })) ?? null;
  const items = (page.mails ?? []).map((mail) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "download mail-download";
    button.textContent = `Download ${mail.name}`;
    button.addEventListener("click", () => download(mail.name, mail.bytes, "message/rfc822"));
    const item = document.createElement("li");
    item.append(button, ` (${mail.attachment})`);
    return item;
  });
  byId("mails").replaceChildren(...items);
  const all = byId("download-mails");
  all.hidden = items.length === 0;
  all.textContent = `Download all mails as ${page.settings.outputName}.mails.zip`;
}

export async function saveAllMails() {
  download(`${page.settings.outputName}.mails.zip`, await zipOf(page.mails), "application/zip");
}

// Under the editor: the counts, and the first error by line, which a
// click selects, so that it shows without scrolling to the problems.
function showFirstError(report, nothingYet) {
  const { diagnostics } = report.files[0];
  let first = -1;
  if (!nothingYet && report.errors > 0) {
    diagnostics.forEach((d, i) => {
      if (d.severity === "error" && (first === -1 || d.line < diagnostics[first].line)) first = i;
    });
  }
  const counts = nothingYet ? "" : countsText(report);
  const shown = byId("status-counts");
  if (shown.textContent !== counts) shown.textContent = counts;
  const button = byId("first-error");
  setHidden(button, first === -1);
  const text = first === -1 ? "" : `First error, ${placeOf(diagnostics[first])}: ${diagnostics[first].message}`;
  if (button.textContent !== text) {
    button.textContent = text;
    button.title = text;
  }
  button.onclick = () => editor.select(first);
}

// Lists the problems of one severity, or all.
export function showProblems(shown) {
  showOnly(byId("diagnostics"), shown);
  if (page.report) renderDiagnostics(byId("diagnostics"), byId("summary"), page.report, (i) => editor.select(i), { untouched: untouched(editor.doc()) });
}

function showRefusal(refusal) {
  const problem = byId("output-name-problem");
  problem.hidden = refusal === null;
  problem.textContent = refusal === null ? "" : `A browser would not save the files as named: the output name ${refusal}.`;
  outputName.setAttribute("aria-invalid", String(refusal !== null));
}

// Promises of the page being up to date, for the tests and the benchmark.
const waiting = [];
page.ready = new Promise((resolve) => waiting.push(resolve));
page.isSettled = () => page.lateLoaded && page.checkedVersion === page.version && page.convertedKey === `${page.version}/${page.settings.id}`;
page.settled = () => new Promise((resolve) => (page.isSettled() ? resolve() : waiting.push(resolve)));
function settle() {
  if (page.isSettled()) for (const resolve of waiting.splice(0)) resolve();
}

export function onEngineMessage({ data }) {
  switch (data.type) {
    case "ready":
      page.timings.workerStarted = data.workerStarted - performance.timeOrigin;
      page.timings.engineLoaded = data.engineReady - performance.timeOrigin;
      break;
    case "failed":
      status.textContent = `The engine could not start: ${data.error}`;
      break;
    case "named":
      showFirstFileName(data);
      break;
    case "checked":
      showChecked(data);
      workerChecked(data.version);
      break;
    case "caught-up":
      workerChecked(data.version);
      break;
    case "converted":
      showConverted(data);
      break;
    case "mails":
      showMails(data);
      break;
    case "catalogue":
      page.catalogue = data.catalogue;
      renderCatalogue(byId("catalogue"), byId("catalogue-search"), byId("catalogue-count"), data.catalogue);
      break;
  }
}

// Saving the command file, what the program printed and all SBD files.
export function saveFile() {
  const bytes = currentBytes();
  download(page.fileName, bytes, "text/plain");
  page.saved = { doc: editor.doc(), bytes };
  setModified(false);
  status.textContent = `Saved ${page.fileName}.`;
}

export function savePrinted() {
  download("sondrel-output.txt", page.run.outputBytes, "text/plain");
}

export async function saveAll() {
  const name = `${page.settings.outputName}.zip`;
  download(name, await zipOf(page.offered), "application/zip");
}

// Starts the page with the text typed in the box before the editor came.
// Text typed there counts as the user's edit: the page says it is
// modified, and saving stores it. The first check of a short text is made
// on the page's thread, rather than once the worker has started, which in
// a fresh tab takes far longer: as the editor was made or took over the
// typed text, when the engine there was made before (the engine's script
// runs first), or else as soon as it is made. The worker's own check of
// the same text follows and shows the same.
export function start(typed) {
  if (typed.text === "") {
    load("", page.format, page.openedBytes, true);
  } else {
    load(typed.text, page.format, null, true);
    page.saved = { doc: null, bytes: null };
    setModified(true);
  }
  editor.takeOver(typed);
}

export function showFirstCheck() {
  showCheckedNow();
  onPageEngine(() => {
    if (page.checkedVersion >= page.version) return;
    const checked = checkHere(editor.doc(), currentBytes);
    if (checked) showReport(page.version, checked.report, checked.ranges, checked.started);
  });
}
