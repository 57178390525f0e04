// The editor: CodeMirror with line numbers and the engine's diagnostics
// shown inline, each underlined at its columns and explained on hover.
// Only the parts the page uses are loaded: no language, folding or
// completion. Search and the full key bindings come with the page's
// second script, loaded once the first check is shown (see
// late-parts.js), and are added to the editor when they arrive.
import { history, historyKeymap } from "@codemirror/commands";
import { forEachDiagnostic, lintKeymap, setDiagnostics } from "@codemirror/lint";
import * as codemirrorState from "@codemirror/state";
import * as codemirrorView from "@codemirror/view";
import { CarriedRanges } from "./carried-ranges.js";
import { problemMargin } from "./problem-margin.js";
import { SEVERITY_ICON } from "./diagnostics.js";

const { Compartment, EditorState } = codemirrorState;
const {
  EditorView, ViewPlugin, drawSelection, dropCursor, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars,
  keymap, lineNumbers, tooltips,
} = codemirrorView;

// The second script uses the page's own copy of these two: a page must
// hold one of each, as the editor's state and view are made of their
// classes and facets.
globalThis.sondrelEditorShared = { state: codemirrorState, view: codemirrorView };

const SEVERITY_WORD = { error: "Error", warning: "Warning" };

// The tooltip's text: the severity in words, then the message; CodeMirror
// adds the code below it.
function renderMessage(diagnostic) {
  const box = document.createElement("span");
  const word = document.createElement("strong");
  word.textContent = `${SEVERITY_ICON[diagnostic.severity]} ${SEVERITY_WORD[diagnostic.severity]}: `;
  box.append(word, diagnostic.message);
  return box;
}

// Errors and warnings differ in the shape of their underline, not only in
// colour: a solid wavy line for an error, a dashed one for a warning.
const theme = EditorView.theme({
  "&": { fontSize: "1rem", height: "100%" },
  ".cm-scroller": { fontFamily: "ui-monospace, 'DejaVu Sans Mono', monospace", lineHeight: "1.5" },
  ".cm-lintRange-error": {
    backgroundImage: "none",
    textDecoration: "underline wavy #b00020",
    textDecorationThickness: "2px",
    textUnderlineOffset: "3px",
  },
  ".cm-lintRange-warning": {
    backgroundImage: "none",
    textDecoration: "underline dashed #7a4d00",
    textDecorationThickness: "2px",
    textUnderlineOffset: "3px",
  },
  ".cm-diagnostic": { whiteSpace: "pre-wrap" },
});

// CodeMirror is handed only the diagnostics on the lines in and this far
// around the visible ones, and more as the view moves: a long file can
// have tens of thousands, and their decorations would cost every
// keystroke and every result time in proportion.
const LINES_AROUND_VIEW = 400;

function toShown(diagnostic, [from, to]) {
  return {
    from,
    to,
    severity: diagnostic.severity,
    message: diagnostic.message,
    source: diagnostic.code,
    renderMessage: () => renderMessage(diagnostic),
  };
}

// The diagnostics of the whole text, with their ranges carried through
// the edits made since they were given, and the window of the text whose
// diagnostics CodeMirror holds.
class DiagnosticsWindow {
  constructor() {
    this.diagnostics = [];
    this.ranges = new CarriedRanges();
    this.window = null;
  }

  // `ranges` are in the text as it was before `changes` (none: as it is).
  set(diagnostics, ranges, changes = null) {
    this.diagnostics = diagnostics;
    this.ranges = new CarriedRanges(ranges, changes);
  }

  followEdit(changes) {
    this.ranges.follow(changes);
    if (this.window) this.window = { from: changes.mapPos(this.window.from, -1), to: changes.mapPos(this.window.to, 1) };
  }

  // Whether the lines in view are inside the window, with a margin.
  covers(view) {
    if (!this.window) return false;
    const { doc } = view.state;
    const first = doc.lineAt(view.viewport.from).number;
    const last = doc.lineAt(view.viewport.to).number;
    const margin = LINES_AROUND_VIEW / 2;
    const from = doc.line(Math.max(1, first - margin)).from;
    const to = doc.line(Math.min(doc.lines, last + margin)).to;
    return this.window.from <= from && to <= this.window.to;
  }

  // The transaction that gives CodeMirror the diagnostics around the view,
  // or null when it shows them already, where they are: most checks while
  // one types find what the check before found, and handing CodeMirror
  // the same diagnostics again would redraw their underlines and margin
  // marks.
  show(view) {
    const fields = this.showIn(view.state, view.viewport);
    return fields && view.state.update(fields);
  }

  // The same for `state` with `viewport` in view, as the fields of the
  // transaction that would make it.
  showIn(state, viewport) {
    const { doc } = state;
    const first = doc.lineAt(viewport.from).number;
    const last = doc.lineAt(viewport.to).number;
    const from = doc.line(Math.max(1, first - LINES_AROUND_VIEW)).from;
    const to = doc.line(Math.min(doc.lines, last + LINES_AROUND_VIEW)).to;
    this.window = { from, to };
    const shown = [];
    for (const i of this.ranges.between(from, to)) shown.push(toShown(this.diagnostics[i], this.ranges.at(i)));
    return showing(state, shown) ? null : setDiagnostics(state, shown);
  }
}

const shownKey = (d, from, to) => `${from} ${to} ${d.severity} ${d.source} ${d.message}`;

// Whether CodeMirror shows exactly the diagnostics `list`, where they are.
function showing(state, list) {
  const keys = [];
  forEachDiagnostic(state, (d, from, to) => keys.push(shownKey(d, from, to)));
  if (keys.length !== list.length) return false;
  const wanted = list.map((d) => shownKey(d, d.from, d.to));
  keys.sort();
  wanted.sort();
  return keys.every((key, i) => key === wanted[i]);
}

// CodeMirror measures its layout after each update (the lines' heights,
// where the cursor is drawn, scrolling it into view) in the next frame's
// animation callback, where it adds to the time from the frame's begin to
// its paint. An edit is measured instead as soon as the code that made it
// has run, in the task of the key that made it: that task mostly ends
// while the screen's next refresh is still awaited, and the frame then
// has only to draw. The browser lays out the page for the key's task
// anyway, to place its caret, so the layout is not done twice.
function measureAhead(editorView) {
  let queued = false;
  return () => {
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      // Reading the layout runs the measuring still pending, if any.
      editorView().lineBlockAtHeight(0);
    });
  };
}

// An editor in `parent`. `onEdit` is called with the changes of each
// update of the text made by the user, in the same task; it must be quick,
// as the keystroke is painted after it. Before the editor shows such an
// update, `checkNow` is called with the new text: it may return the
// diagnostics of that text ({ list, ranges }, as `showDiagnostics` takes
// them), which are then shown in the same update as the edit, or null;
// it is called for the text the editor is made with too, whose
// diagnostics, if any, the editor is then made showing. The editor is made
// holding `text` (none: empty) with `selection` ({ anchor, head }; none:
// the cursor at the start), outside the undo history.
// A control character as the editor shows it: its short name in letters,
// boxed, which every font the page uses has glyphs for (the Unicode
// pictures of control characters are missing from most).
const CONTROL_NAMES = { 0: "NUL", 9: "TAB", 13: "CR", 27: "ESC", 127: "DEL", 0xa0: "NBSP", 0xfeff: "BOM", 0x200b: "ZWSP" };

function specialCharacter(code, description) {
  const mark = document.createElement("span");
  mark.className = "cm-specialChar";
  mark.textContent = CONTROL_NAMES[code] ?? `U+${code.toString(16).toUpperCase().padStart(4, "0")}`;
  mark.title = description;
  return mark;
}

// Where the cursor is, as the problems count it: its line, and its column
// in Unicode scalar values, from 1.
function cursorPlace(state) {
  const { head } = state.selection.main;
  const line = state.doc.lineAt(head);
  let column = 1;
  for (let at = line.from; at < head; ++column) at += line.text.codePointAt(at - line.from) > 0xffff ? 2 : 1;
  return { line: line.number, column };
}

export function createEditor(parent, { onEdit, checkNow = () => null, onCursor = () => {}, tooltipsIn = document.body, text = "", selection = undefined }) {
  const diagnostics = new DiagnosticsWindow();
  // The second script's extensions, none until they come.
  let late = [];
  const lateCompartment = new Compartment();
  // Whether the text is held as it is, not to be edited.
  let readOnly = false;
  const readOnlyCompartment = new Compartment();
  let refreshQueued = false;
  const refreshLater = () => {
    if (refreshQueued) return;
    refreshQueued = true;
    requestAnimationFrame(() => {
      refreshQueued = false;
      const transaction = diagnostics.show(view);
      if (transaction) view.dispatch(transaction);
    });
  };
  const followView = ViewPlugin.define(() => ({
    update(update) {
      if ((update.docChanged || update.viewportChanged) && diagnostics.window && !diagnostics.covers(update.view)) refreshLater();
    },
  }));
  const extensions = () => [
    // Lines break at LF alone, where the checker breaks them; a CR
    // anywhere else is a character of its line, shown as such.
    EditorState.lineSeparator.of("\n"),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars({ render: specialCharacter }),
    history(),
    drawSelection(),
    dropCursor(),
    highlightActiveLine(),
    // Search and the full key bindings, once the second script has
    // brought them.
    lateCompartment.of(late),
    readOnlyCompartment.of(EditorState.readOnly.of(readOnly)),
    problemMargin(),
    // Long lines wrap rather than scroll sideways, also when zoomed.
    EditorView.lineWrapping,
    // Tooltips are placed outside the editor's box, which clips what it
    // holds (the style sheet contains the editor's layout and paint).
    tooltips({ parent: tooltipsIn }),
    theme,
    EditorView.contentAttributes.of({ "aria-label": "Command file text" }),
    // The text is the editor's one stop for Tab; saying so outright
    // lets tools see that its scroller is reached by keyboard.
    EditorView.contentAttributes.of({ tabindex: "0" }),
    // A file dropped on the text is opened by the page, not inserted.
    EditorView.domEventHandlers({ drop: (event) => (event.dataTransfer?.files?.length ?? 0) > 0 }),
    followView,
    // Undo, redo and the diagnostics' keys from the start; typing,
    // deleting, new lines and moving the cursor the browser handles until
    // the second script's bindings come, which take precedence.
    keymap.of([
      ...historyKeymap,
      { key: "F8", run: () => goToProblem(1), shift: () => goToProblem(-1) },
      ...lintKeymap.filter((binding) => binding.key !== "F8"),
    ]),
    ViewPlugin.define((view) => {
      onCursor(cursorPlace(view.state));
      return {
        update(update) {
          if (update.selectionSet || update.docChanged) onCursor(cursorPlace(update.state));
        },
      };
    }),
  ];
  // Made showing the diagnostics of its first text: given once it is
  // built, they would update all of it again, and lay out the page at once.
  let state = EditorState.create({ doc: text, selection, extensions: extensions() });
  const checked = checkNow(state.doc);
  if (checked) {
    diagnostics.set(checked.list, checked.ranges);
    const shown = diagnostics.showIn(state, { from: 0, to: state.doc.length });
    if (shown) state = state.update(shown).state;
  }
  // Selects the diagnostic at `index` and gives the editor focus.
  const select = (index) => {
    const [from, to] = diagnostics.ranges.at(index);
    view.dispatch({ selection: { anchor: from, head: to }, scrollIntoView: true });
    view.focus();
  };
  // Selects the next problem after the selection's start (`step` 1) or
  // the one before it (-1), round the end of the text: an error while
  // the text has one, else a warning. Every diagnostic of the text is
  // looked at, not only those CodeMirror holds around the view.
  const goToProblem = (step) => {
    const list = diagnostics.diagnostics;
    const errorsOnly = list.some((d) => d.severity === "error");
    const start = view.state.selection.main.from;
    let next = -1;
    let around = -1;
    const before = (a, b) => (step > 0 ? a < b : a > b);
    for (let i = 0; i < list.length; ++i) {
      if (errorsOnly && list[i].severity !== "error") continue;
      const [from] = diagnostics.ranges.at(i);
      if (before(start, from) && (next === -1 || before(from, diagnostics.ranges.at(next)[0]))) next = i;
      if (around === -1 || before(from, diagnostics.ranges.at(around)[0])) around = i;
    }
    const index = next !== -1 ? next : around;
    if (index === -1) return false;
    select(index);
    return true;
  };
  const measureSoon = measureAhead(() => view);
  const view = new EditorView({
    parent,
    state,
    dispatchTransactions(transactions, editorView) {
      const changes = transactions.filter((t) => t.docChanged).map((t) => t.changes);
      measureSoon();
      if (changes.length === 0) {
        editorView.update(transactions);
        return;
      }
      const all = changes.reduce((a, c) => a.compose(c));
      diagnostics.followEdit(all);
      const state = transactions.at(-1).state;
      const checked = checkNow(state.doc);
      let shown = null;
      if (checked) {
        diagnostics.set(checked.list, checked.ranges);
        const { from, to } = editorView.viewport;
        shown = diagnostics.showIn(state, { from: all.mapPos(from, -1), to: all.mapPos(to, 1) });
      }
      editorView.update(shown ? [...transactions, state.update(shown)] : transactions);
      onEdit(all);
    },
  });
  return {
    view,
    doc: () => view.state.doc,
    text: () => view.state.doc.toString(),
    // Replaces the whole text without counting it as an edit, and forgets
    // the undo history of the text before; `held`: the text cannot be
    // edited.
    load(text, held = false) {
      readOnly = held;
      view.setState(EditorState.create({ doc: text, extensions: extensions() }));
      diagnostics.set([], []);
      diagnostics.window = null;
    },
    // Takes over where the text box in the editor's place (see
    // text-box.js) was scrolled, and the focus, if it had it; the editor
    // was made holding its text and selection. A scroller is only set when
    // scrolled, since setting it lays out the page at once.
    takeOver({ focused, scrollTop }) {
      if (scrollTop !== 0) view.scrollDOM.scrollTop = scrollTop;
      if (focused) view.focus();
    },
    // Shows `list`, the diagnostic at index i at ranges[i] in the text as
    // it was before `changes` (none: as it is).
    showDiagnostics(list, ranges, changes = null) {
      diagnostics.set(list, ranges, changes);
      const transaction = diagnostics.show(view);
      if (transaction) view.dispatch(transaction);
    },
    // Lets the text be edited, or not.
    setReadOnly(held) {
      if (held === readOnly) return;
      readOnly = held;
      view.dispatch({ effects: readOnlyCompartment.reconfigure(EditorState.readOnly.of(readOnly)) });
    },
    // Adds the second script's extensions.
    addLate(extensions) {
      late = extensions;
      view.dispatch({ effects: lateCompartment.reconfigure(late) });
    },
    // The diagnostics CodeMirror shows, where it shows them, for the tests.
    shownDiagnostics() {
      const shown = [];
      forEachDiagnostic(view.state, (d, from, to) => shown.push({ from, to, severity: d.severity, message: d.message }));
      return shown;
    },
    // Where the diagnostics are now, each at its index.
    ranges() {
      return diagnostics.ranges.all();
    },
    select,
    goToProblem,
  };
}
