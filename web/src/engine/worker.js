// The engine's own thread: keeps a copy of the editor's text, follows its
// changes, and checks and converts the latest text whenever it is free, so
// that typing on the page never waits for the engine. Work for a text
// that has changed since is skipped. Each check is answered, and the page
// sends the edits made during it together once the answer is in. While
// the text is being typed, it
// is checked after every key but converted only once the typing pauses:
// showing the messages and what the program prints costs the page far
// more than the problems do, and the files of a text typed on are not
// offered anyway.
import { ChangeSet, Text } from "@codemirror/state";
import { textBytes } from "../files/command-file.js";
import { Engine } from "./engine.js";
import { diagnosticRanges, textLines } from "../editor/diagnostics.js";
import { diagnosticsChange } from "./diagnostics-change.js";
import { packFiles, packOutput, packPlan, planBuffers } from "./transfer.js";
import { shownPieces } from "../panels/printed-output.js";
import { answerService, askService } from "./language-service.js";

const started = performance.now();
postMessage("started");

const state = {
  version: 0,
  // The text as a CodeMirror Text, which edits apply to; null while an
  // opened text is held as `text` alone, until the first need of it (see
  // latestDoc).
  doc: Text.empty,
  text: "",
  format: null,
  // The opened file's bytes until the first edit: what the engine checks,
  // so that bytes that are not UTF-8 reach it unchanged.
  bytes: new Uint8Array(0),
  displayName: "commands.txt",
  // Whether the page checks the latest text itself: the worker then checks
  // it only for the conversion, and sends the page no diagnostics.
  checkedOnPage: false,
  settings: { id: 0, outputName: "commands.txt", unchecked: false },
};
let named = -1;
let checked = { version: -1, bytes: null, plan: null };
// The diagnostics last sent to the page, which it holds.
let sent = { diagnostics: [], ranges: [], lines: 1, length: 0 };
let converted = "";
let engine = null;
// A text edited less than this long ago is not converted yet: shorter
// than the wait before the page dims stale results, so that a pause in
// the typing brings the messages before they would be dimmed.
const CONVERT_AFTER_PAUSE_MS = 100;
let editedAt = -Infinity;
let pauseTimer = 0;

function currentBytes() {
  return state.bytes ?? textBytes(state.doc?.toString() ?? state.text, state.format);
}

// The latest text as a CodeMirror Text. An opened text is made one only
// after its check has been sent (or when an edit comes first): splitting a
// long text into the tree of lines costs about as long as checking it.
function latestDoc() {
  if (state.doc === null) {
    state.doc = Text.of(state.text.split("\n"));
    state.text = "";
  }
  return state.doc;
}

const handlers = {
  open({ version, text, bytes, format, displayName }) {
    Object.assign(state, { version, doc: null, text, bytes, format, displayName, checkedOnPage: false });
    // An opened file is converted at once.
    editedAt = -Infinity;
  },
  edit({ version, changes, checkedOnPage }) {
    state.doc = ChangeSet.fromJSON(changes).apply(latestDoc());
    state.version = version;
    state.checkedOnPage = checkedOnPage;
    state.bytes = null;
    editedAt = performance.now();
  },
  settings({ settings }) {
    state.settings = settings;
  },
  catalogue() {
    catalogueAsked = true;
    answerCatalogue();
  },
  // The mails of the latest text under the latest settings, composed at
  // once: the page asks for them once that text's run has succeeded.
  mails({ id, fields, when, nonce }) {
    const { outputName, unchecked } = state.settings;
    const result = engine.mails(currentBytes(), state.displayName, outputName, unchecked, fields, when, nonce);
    port.postMessage({ type: "mails", id, result });
  },
  // The editor's hover, completion, quick fixes and message marks.
  service(data) {
    askService(data, state, currentBytes);
  },
};

// The page may ask for the catalogue before the engine is loaded here: it
// shows its first check from an engine of its own once it has one.
let catalogueAsked = false;
function answerCatalogue() {
  if (!catalogueAsked || !engine) return;
  catalogueAsked = false;
  port.postMessage({ type: "catalogue", catalogue: engine.catalogue() });
}

// One step of work, the most urgent first: name the first SBD file after
// the latest output name, check the latest text, then convert it. Each step
// ends the task, so the edits that came meanwhile are taken before the
// next.
function step() {
  if (named !== state.settings.id) {
    named = state.settings.id;
    port.postMessage({ type: "named", settingsId: named, firstFileName: engine.sbdFileName(state.settings.outputName, 0) });
    return true;
  }
  if (checked.version !== state.version) {
    const bytes = currentBytes();
    const report = engine.lint(state.displayName, bytes);
    // The report goes without its diagnostics, sent as what changed, and
    // without its batching plan, which goes with the conversion that
    // shows it: most checks while one types are followed by another,
    // not by a conversion, and a long file's plan is as large as its
    // problems.
    const { plan, diagnostics, ...file } = report.files[0];
    checked = { version: state.version, bytes, plan };
    // What was last sent stays what the page holds from the worker, which
    // is told only that this text is checked.
    if (state.checkedOnPage) {
      port.postMessage({ type: "caught-up", version: state.version });
      return true;
    }
    // The lines of an opened text not yet made a Text are found in the
    // plain text, at the same offsets.
    const lines = state.doc ?? textLines(state.text);
    const ranges = diagnosticRanges(lines, diagnostics);
    const now = { diagnostics, ranges, lines: lines.lines, length: state.doc?.length ?? state.text.length };
    const change = diagnosticsChange(sent, now);
    sent = now;
    port.postMessage({ type: "checked", version: state.version, report: { ...report, files: [file] }, change });
    return true;
  }
  if (state.doc === null) {
    latestDoc();
    return true;
  }
  // What the editor asks about the text comes after its problems, and
  // before its conversion, which waits for the typing to pause anyway.
  if (answerService(engine)) return true;
  const key = `${state.version}/${state.settings.id}`;
  if (converted !== key) {
    const pause = editedAt + CONVERT_AFTER_PAUSE_MS - performance.now();
    if (pause > 0) {
      clearTimeout(pauseTimer);
      pauseTimer = setTimeout(queueStep, pause);
      return false;
    }
    const { outputName, unchecked } = state.settings;
    const { files, output, status } = engine.run(checked.bytes, state.displayName, outputName, unchecked);
    converted = key;
    const packed = packFiles(files);
    const printed = packOutput(output);
    const run = { status, shown: shownPieces(output) };
    const plan = packPlan(checked.plan);
    port.postMessage({ type: "converted", version: state.version, settingsId: state.settings.id, run, files: packed, output: printed, plan },
                     [packed.bytes.buffer, printed.bytes.buffer, ...planBuffers(plan)]);
    return true;
  }
  return false;
}

// Steps run in tasks of their own, queued behind the page's messages.
const channel = new MessageChannel();
let stepQueued = false;
function queueStep() {
  if (engine && !stepQueued) {
    stepQueued = true;
    channel.port2.postMessage(null);
  }
}
channel.port1.onmessage = () => {
  stepQueued = false;
  if (step()) queueStep();
};

// The engine's script sends two messages: first the port the page talks
// over, then the engine module, compiled (or why it could not be).
let port = null;
let engineReady = 0;
let failure = null;
onmessage = ({ data }) => {
  if (data.port) {
    port = data.port;
    port.onmessage = ({ data }) => {
      handlers[data.type](data);
      queueStep();
    };
    announce();
  } else if (data.module) {
    onmessage = null;
    Engine.load(data.module).then((loaded) => {
      engine = loaded;
      engineReady = performance.now();
      announce();
      answerCatalogue();
    }, fail);
  } else {
    fail(data.failure);
  }
};

function fail(error) {
  onmessage = null;
  failure = String(error);
  announce();
}

function announce() {
  if (!port) return;
  if (failure) {
    port.postMessage({ type: "failed", error: failure });
  } else if (engine) {
    // Times from the worker's own origin, made absolute for the page.
    const origin = performance.timeOrigin;
    port.postMessage({ type: "ready", workerStarted: origin + started, engineReady: origin + engineReady });
    queueStep();
  }
}
