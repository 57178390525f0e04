// The margin beside the text: each line with problems is marked with the
// worst of them (the style sheet draws ✖ for an error, ⚠ for a warning),
// and the line's problems are shown when the mark is hovered.
// Each check hands the editor its diagnostics anew. A mark is the same to
// the editor as the one before it on its line when it shows the same
// severity, so a check's result redraws only the marks that look
// different: redrawing every mark in view cost each result a few
// milliseconds. The problems a hovered mark lists are looked up when it is
// hovered, so a mark kept from an earlier check lists the latest ones.
import { setDiagnosticsEffect } from "@codemirror/lint";
import { RangeSet, StateEffect, StateField } from "@codemirror/state";
import { EditorView, GutterMarker, gutter, showTooltip } from "@codemirror/view";

// How long the pointer rests on a mark before its problems are shown.
const HOVER_MS = 300;
// How far the pointer may stray from the mark before its problems go.
const HOVER_MARGIN = 10;

const worst = (diagnostics) => (diagnostics.some((d) => d.severity === "error") ? "error" : "warning");

class ProblemMark extends GutterMarker {
  constructor(diagnostics) {
    super();
    this.diagnostics = diagnostics;
    this.severity = worst(diagnostics);
  }

  eq(other) {
    return other.severity === this.severity;
  }

  toDOM(view) {
    const mark = document.createElement("div");
    mark.className = `cm-lint-marker cm-lint-marker-${this.severity}`;
    mark.addEventListener("mouseover", () => hovered(view, mark));
    return mark;
  }
}

// The marks, one per line with problems, at the line's start.
const marks = StateField.define({
  create: () => RangeSet.empty,
  update(value, tr) {
    let set = value.map(tr.changes);
    for (const effect of tr.effects) {
      if (effect.is(setDiagnosticsEffect)) set = marksFor(tr.state.doc, effect.value);
    }
    return set;
  },
});

function marksFor(doc, diagnostics) {
  const byLine = new Map();
  for (const diagnostic of diagnostics) {
    const { from } = doc.lineAt(diagnostic.from);
    if (byLine.has(from)) byLine.get(from).push(diagnostic);
    else byLine.set(from, [diagnostic]);
  }
  return RangeSet.of([...byLine].map(([from, list]) => new ProblemMark(list).range(from)), true);
}

// The problems shown beside a hovered mark, or null.
const setTip = StateEffect.define();
const tip = StateField.define({
  create: () => null,
  update(value, tr) {
    let shown = value;
    // The list would be out of date after an edit or a check.
    if (shown && (tr.docChanged || tr.effects.some((e) => e.is(setDiagnosticsEffect)))) shown = null;
    for (const effect of tr.effects) if (effect.is(setTip)) shown = effect.value;
    return shown;
  },
  provide: (field) => showTooltip.from(field),
});

function problemsList(diagnostics) {
  const list = document.createElement("ul");
  list.className = "cm-tooltip-lint";
  for (const d of diagnostics) {
    const item = document.createElement("li");
    item.className = `cm-diagnostic cm-diagnostic-${d.severity}`;
    const text = document.createElement("span");
    text.className = "cm-diagnosticText";
    text.append(d.renderMessage ? d.renderMessage() : d.message);
    item.append(text);
    if (d.source) {
      const source = document.createElement("div");
      source.className = "cm-diagnosticSource";
      source.textContent = d.source;
      item.append(source);
    }
    list.append(item);
  }
  return list;
}

// Shows the problems of the line beside `mark` once the pointer has
// rested on it, until the pointer leaves both the mark and the list.
function hovered(view, mark) {
  const show = () => {
    mark.onmouseout = null;
    const line = view.lineBlockAtHeight(mark.getBoundingClientRect().top + 5 - view.documentTop);
    let diagnostics = [];
    view.state.field(marks).between(line.from, line.from, (from, to, value) => {
      if (from === line.from) diagnostics = value.diagnostics;
    });
    if (diagnostics.length === 0) return;
    view.dispatch({
      effects: setTip.of({
        pos: line.from,
        above: false,
        clip: false,
        create: () => ({ dom: problemsList(diagnostics), getCoords: () => mark.getBoundingClientRect() }),
      }),
    });
    const away = (event) => {
      const box = mark.getBoundingClientRect();
      const near = event.clientX > box.left - HOVER_MARGIN && event.clientX < box.right + HOVER_MARGIN &&
        event.clientY > box.top - HOVER_MARGIN && event.clientY < box.bottom + HOVER_MARGIN;
      if (near || event.target.closest?.(".cm-tooltip-lint")) return;
      window.removeEventListener("mousemove", away);
      if (view.state.field(tip)) view.dispatch({ effects: setTip.of(null) });
    };
    window.addEventListener("mousemove", away);
  };
  const timer = setTimeout(show, HOVER_MS);
  mark.onmouseout = () => clearTimeout(timer);
}

const theme = EditorView.baseTheme({
  ".cm-gutter-lint": { width: "1.4em", "& .cm-gutterElement": { padding: ".2em" } },
  ".cm-lint-marker": { width: "1em", height: "1em" },
});

// The margin, to be given with the diagnostics' own extension (the
// underlines), which handing the editor diagnostics adds.
export function problemMargin() {
  return [
    marks,
    tip,
    // An element for every line, so that each line keeps its element:
    // made for the lines with marks alone, the elements would be handed
    // on to the next line's marks whenever the line with the cursor, which
    // has an element of its own for its highlight, moved past a line
    // without marks, and every mark below would be drawn anew.
    gutter({ class: "cm-gutter-lint", markers: (view) => view.state.field(marks), renderEmptyElements: true }),
    theme,
  ];
}
