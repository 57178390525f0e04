// The editor: CodeMirror with line numbers and the engine's diagnostics
// shown inline, each underlined at its columns and explained on hover.
import { EditorView, basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { lintGutter, setDiagnostics } from "@codemirror/lint";

const SEVERITY_WORD = { error: "Error", warning: "Warning" };
export const SEVERITY_ICON = { error: "\u2716", warning: "\u26A0" };

// The position in `line` (a CodeMirror line) of the 1-based `column`,
// counted in Unicode scalar values as the diagnostics count them; past the
// end of the line, its end.
function positionOf(line, column) {
  let offset = 0;
  for (let seen = 1; seen < column && offset < line.text.length; ++seen) {
    offset += line.text.codePointAt(offset) > 0xffff ? 2 : 1;
  }
  return line.from + Math.min(offset, line.text.length);
}

// The tooltip's text: the severity in words, then the message; CodeMirror
// adds the code below it.
function renderMessage(diagnostic) {
  const box = document.createElement("span");
  const word = document.createElement("strong");
  word.textContent = `${SEVERITY_ICON[diagnostic.severity]} ${SEVERITY_WORD[diagnostic.severity]}: `;
  box.append(word, diagnostic.message);
  return box;
}

// The CodeMirror form of the document's diagnostics.
export function editorDiagnostics(doc, diagnostics) {
  return diagnostics.map((d) => {
    const line = doc.line(Math.min(Math.max(d.line, 1), doc.lines));
    const from = positionOf(line, d.column);
    const to = Math.max(from, positionOf(line, d.end_column));
    return { from, to, severity: d.severity, message: d.message, source: d.code, renderMessage: () => renderMessage(d) };
  });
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

// An editor in `parent` that calls `onEdit` after each change of its text
// made by the user, in the same task, so the diagnostics follow each
// keystroke.
export function createEditor(parent, onEdit) {
  let loading = false;
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: "",
      extensions: [
        basicSetup,
        lintGutter(),
        // Long lines wrap rather than scroll sideways, also when zoomed.
        EditorView.lineWrapping,
        theme,
        EditorView.contentAttributes.of({ "aria-label": "Command file text" }),
        // The text is the editor's one stop for Tab; saying so outright
        // lets tools see that its scroller is reached by keyboard.
        EditorView.contentAttributes.of({ tabindex: "0" }),
      ],
    }),
    dispatchTransactions(transactions, editorView) {
      editorView.update(transactions);
      if (!loading && transactions.some((t) => t.docChanged)) onEdit();
    },
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text without counting it as an edit.
    load(text) {
      loading = true;
      try {
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, selection: { anchor: 0 } });
      } finally {
        loading = false;
      }
    },
    showDiagnostics(diagnostics) {
      view.dispatch(setDiagnostics(view.state, editorDiagnostics(view.state.doc, diagnostics)));
    },
    // Moves the cursor to a diagnostic's place and gives the editor focus.
    goTo(diagnostic) {
      const [place] = editorDiagnostics(view.state.doc, [diagnostic]);
      view.dispatch({ selection: { anchor: place.from, head: place.to }, scrollIntoView: true });
      view.focus();
    },
  };
}
