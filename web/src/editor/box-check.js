// Checks the text box that stands where the editor goes (see text-box.js)
// before the page's script has run, with the engine on the page's thread,
// and shows its problems, their count and the page's status as the page
// shows them for that text. A fresh tab's first check then waits only for
// the engine's script, not for the page's far larger one that builds the
// editor. The box is checked again as it is typed in. Its last check is
// kept in the hub for the page's script (`boxCheck`: the text, its report
// and the ranges of its problems, and when the box's first check was
// shown), which makes the editor showing that check, without checking the
// same text again.
import { CHECK_HERE_UP_TO, READY_STATUS } from "./checking-here.js";
import { diagnosticRanges, textLines } from "./diagnostic-ranges.js";
import { renderDiagnostics } from "./panels.js";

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
    renderDiagnostics(list, summary, report, select);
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
