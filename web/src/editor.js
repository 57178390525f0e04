// The editor: CodeMirror with line numbers and the engine's diagnostics
// shown inline, each underlined at its columns and explained on hover.
// Only the parts the page uses are loaded: no language, folding or
// completion.
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { lintGutter, lintKeymap, setDiagnostics } from "@codemirror/lint";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import { EditorState } from "@codemirror/state";
import {
  EditorView, drawSelection, dropCursor, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers,
} from "@codemirror/view";

const SEVERITY_WORD = { error: "Error", warning: "Warning" };
export const SEVERITY_ICON = { error: "\u2716", warning: "\u26A0" };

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

// An editor in `parent`. `onEdit` is called with the changes of each
// update of the text made by the user, in the same task; it must be quick,
// as the keystroke is painted after it.
export function createEditor(parent, onEdit) {
  const extensions = [
    // Lines break at LF alone, where the checker breaks them; a CR
    // anywhere else is a character of its line, shown as such.
    EditorState.lineSeparator.of("\n"),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    drawSelection(),
    dropCursor(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    keymap.of([...defaultKeymap, ...searchKeymap, ...historyKeymap, ...lintKeymap]),
    lintGutter(),
    // Long lines wrap rather than scroll sideways, also when zoomed.
    EditorView.lineWrapping,
    theme,
    EditorView.contentAttributes.of({ "aria-label": "Command file text" }),
    // A file dropped on the text is opened by the page, not inserted.
    EditorView.domEventHandlers({ drop: (event) => (event.dataTransfer?.files?.length ?? 0) > 0 }),
  ];
  const view = new EditorView({
    parent,
    state: EditorState.create({ doc: "", extensions }),
    dispatchTransactions(transactions, editorView) {
      const changes = transactions.filter((t) => t.docChanged).map((t) => t.changes);
      editorView.update(transactions);
      if (changes.length > 0) onEdit(changes.reduce((all, c) => all.compose(c)));
    },
  });
  return {
    view,
    doc: () => view.state.doc,
    text: () => view.state.doc.toString(),
    // Replaces the whole text without counting it as an edit, and forgets
    // the undo history of the text before.
    load(text) {
      view.setState(EditorState.create({ doc: text, extensions }));
    },
    // Shows `diagnostics`, the one at index i at ranges[i] in the text.
    showDiagnostics(diagnostics, ranges) {
      const shown = diagnostics.map((d, i) => ({
        from: ranges[i][0],
        to: ranges[i][1],
        severity: d.severity,
        message: d.message,
        source: d.code,
        renderMessage: () => renderMessage(d),
      }));
      view.dispatch(setDiagnostics(view.state, shown));
    },
    // Selects the range and gives the editor focus.
    select([from, to]) {
      view.dispatch({ selection: { anchor: from, head: to }, scrollIntoView: true });
      view.focus();
    },
  };
}
