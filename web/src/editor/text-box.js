// The plain text box that the page's HTML holds where the editor goes: it
// takes typing from the page's first paint, before the page's script has
// run, and the editor takes over what it holds once it is built.
import { renderDiagnostics } from "../panels/panels.js";
import { diagnosticRanges, textLines } from "./diagnostics.js";

// The page checks a short text on its own thread as it is typed, in the
// text box that stands where the editor goes as in the editor, with the
// engine the engine's script makes there: such a check takes a fraction of
// a millisecond. A longer text is left to the engine's worker, so that
// typing never waits for a check.
export const CHECK_HERE_UP_TO = 6000;

// What the page says once it shows the first check and checks what is
// typed.
export const READY_STATUS = "Ready. Type commands, or open a command file.";

// What `box` holds: its text, its selection as anchor and head (in the
// text's UTF-16 units, as the editor counts them; the box's text has LF
// line ends only), whether it has the focus and how far it is scrolled.
export function textBoxState(box) {
  const backward = box.selectionDirection === "backward";
  return {
    text: box.value,
    anchor: backward ? box.selectionEnd : box.selectionStart,
    head: backward ? box.selectionStart : box.selectionEnd,
    focused: document.activeElement === box,
    // Reading where it is scrolled lays out the page at once; an empty
    // box is not scrolled.
    scrollTop: box.value === "" ? 0 : box.scrollTop,
  };
}

// Until the page's script has run, the box is checked with the engine on
// the page's thread, and its problems, their count and the page's status
// are shown as the page shows them for that text. A fresh tab's first
// check then waits only for the engine's script, not for the page's far
// larger one that builds the editor. The box is checked again as it is
// typed in. Its last check is kept in the hub for the page's script
// (`boxCheck`: the text, its report and the ranges of its problems, and
// when the box's first check was shown), which makes the editor showing
// that check, without checking the same text again.
const encoder = new TextEncoder();
const byId = (id) => document.getElementById(id);

// Starts checking the box, unless the page's script has run already and
// put the editor in its place, or the box is not there yet (the engine's
// script was run from the page's head).
export function checkTextBox(hub) {
  const box = byId("text-box");
  if (!box || window.sondrelPage) return;
  const list = byId("diagnostics");
  const summary = byId("summary");
  const status = byId("status");
  // The name the page checks a text under until a file is opened.
  const name = byId("file-name").textContent;
  let ranges = [];
  // A click on a problem selects it in the box, as it does in the editor.
  const select = (index) => {
    box.focus();
    box.setSelectionRange(...ranges[index]);
  };
  let firstShown;
  const check = () => {
    // A text too long to check here is left to the page's script, which
    // hands it to the worker; the problems shown are marked out of date.
    const text = box.value;
    if (text.length > CHECK_HERE_UP_TO) {
      hub.boxCheck = null;
      list.setAttribute("aria-busy", "true");
      return;
    }
    const started = performance.now();
    // The box's text has LF line ends, and is checked as UTF-8, as the
    // page checks and saves a typed text.
    const report = hub.engine.lint(name, encoder.encode(text));
    ranges = diagnosticRanges(textLines(text), report.files[0].diagnostics);
    renderDiagnostics(list, summary, report, select, { untouched: text === "" });
    list.removeAttribute("aria-busy");
    if (firstShown === undefined) {
      firstShown = performance.now();
      status.textContent = READY_STATUS;
    }
    hub.boxCheck = { text, report, ranges, started, firstShown };
  };
  check();
  box.addEventListener("input", () => {
    if (!window.sondrelPage) check();
  });
  // A file dropped or picked meanwhile is held for the page, and the box
  // emptied (see index.html) without an input event: its problems are
  // then those of the empty box.
  const checkIfEmptied = () => {
    if (!window.sondrelPage && box.value !== hub.boxCheck?.text) check();
  };
  addEventListener("drop", checkIfEmptied);
  addEventListener("change", checkIfEmptied, true);
}
