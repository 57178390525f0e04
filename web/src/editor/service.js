// The language service in the editor: a hover with what a command does and
// its values' bounds, the quick fixes of a problem, where each SBD message
// begins, and the mnemonics that complete a command's first word, from the same C++ code the editors' language server
// runs, in the engine on the page's own thread. Each answer is about the
// text as it is; offsets are turned between the editor's UTF-16 units and
// the service's UTF-8 bytes here. A longer text goes without them: each
// answer reads the whole text.
import { Decoration, EditorView, ViewPlugin, WidgetType, hoverTooltip } from "@codemirror/view";

export const SERVICE_UP_TO = 100000;

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

// The editor's text as the service reads it, with offsets turned both ways.
class ServiceText {
  constructor(doc) {
    this.text = doc.toString();
    this.bytes = encoder.encode(this.text);
  }
  byteOf(pos) {
    return encoder.encode(this.text.slice(0, pos)).length;
  }
  posOf(byte) {
    return decoder.decode(this.bytes.subarray(0, byte)).length;
  }
}

// A hover's text, a little markdown: paragraphs, "- " items, **bold**,
// *emphasis*, `code` and a "---" rule, drawn as such; nothing else is read
// as markup.
function markdownElement(markdown) {
  const box = document.createElement("div");
  box.className = "cm-service-hover";
  for (const block of markdown.trim().split(/\n{2,}/)) {
    if (block.trim() === "---") {
      box.append(document.createElement("hr"));
      continue;
    }
    const items = block.split("\n");
    const list = items.every((line) => line.startsWith("- "));
    const holder = document.createElement(list ? "ul" : "p");
    for (const line of items) {
      const target = list ? holder.appendChild(document.createElement("li")) : holder;
      if (!list && target.childNodes.length > 0) target.append(document.createElement("br"));
      for (const [, bold, emphasis, code, plain] of (list ? line.slice(2) : line).matchAll(/\*\*(.+?)\*\*|\*(.+?)\*|`(.+?)`|([^*`]+|[*`])/g)) {
        const tag = bold ? "strong" : emphasis ? "em" : code ? "code" : null;
        const text = bold ?? emphasis ?? code ?? plain;
        target.append(tag ? Object.assign(document.createElement(tag), { textContent: text }) : text);
      }
    }
    box.append(holder);
  }
  return box;
}

class MessageLabel extends WidgetType {
  constructor(label) {
    super();
    this.label = label;
  }
  eq(other) {
    return other.label === this.label;
  }
  toDOM() {
    const mark = document.createElement("span");
    mark.className = "cm-message-mark";
    mark.setAttribute("aria-hidden", "true");
    mark.textContent = this.label;
    return mark;
  }
}

// The editor's extensions and the quick fixes for its diagnostics, with
// `engine()` the engine on the page's thread (null until it is made) and
// `usable()` whether the text is one the service may read (not a file held
// until it is converted).
export function languageService(engine, usable) {
  const textOf = (doc) => (engine() && usable() && doc.length <= SERVICE_UP_TO ? new ServiceText(doc) : null);
  const ask = (name, text, ...offsets) => engine().service(name, text.bytes, ...offsets);

  const hover = hoverTooltip((view, pos) => {
    const text = textOf(view.state.doc);
    const shown = text && ask("hover", text, text.byteOf(pos));
    if (!shown) return null;
    return { pos: text.posOf(shown.from), end: text.posOf(shown.to), above: true, create: () => ({ dom: markdownElement(shown.markdown) }) };
  });

  const marksOf = (doc) => {
    const text = textOf(doc);
    if (!text) return Decoration.none;
    const marks = ask("message_marks", text);
    return Decoration.set(marks.map(({ at, label }) =>
      Decoration.widget({ widget: new MessageLabel(label), side: 1 }).range(doc.lineAt(text.posOf(at)).to)));
  };
  const messageMarks = ViewPlugin.define((view) => ({
    decorations: marksOf(view.state.doc),
    update(update) {
      if (update.docChanged) this.decorations = marksOf(update.state.doc);
    },
  }), { decorations: (plugin) => plugin.decorations });

  // The fixes of the diagnostic `d` with the message `message` in the line
  // at [from, to] of `view`'s text, as CodeMirror's actions.
  const fixes = (view, from, to, message) => {
    const text = textOf(view.state.doc);
    if (!text) return [];
    const line = view.state.doc.lineAt(from);
    const actions = ask("fixes", text, text.byteOf(line.from), text.byteOf(Math.max(line.to, to)));
    return actions.filter((a) => a.message === message).map((action) => ({
      name: action.title,
      apply(target) {
        const changes = action.edits.map((e) => ({ from: text.posOf(e.from), to: text.posOf(e.to), insert: e.text }));
        target.dispatch({ changes, userEvent: "input" });
      },
    }));
  };

  // The mnemonics that complete the word at the cursor, as the second
  // script's completion takes them (see late-parts.js).
  const complete = (context) => {
    const text = textOf(context.state.doc);
    if (!text) return null;
    const items = ask("completion", text, text.byteOf(context.pos));
    if (items.length === 0 || (!context.explicit && !context.matchBefore(/\S+$/))) return null;
    return {
      from: text.posOf(items[0].from),
      to: text.posOf(items[0].to),
      options: items.map((item, i) => ({
        label: item.label,
        detail: item.deprecated ? `${item.detail} (deprecated)` : item.detail,
        type: "keyword",
        boost: -i,
      })),
      validFor: /^[A-Za-z0-9]*$/,
    };
  };

  const theme = EditorView.baseTheme({
    ".cm-message-mark": { color: "var(--muted, #4a4a4a)", fontSize: "0.85em", fontStyle: "italic", paddingLeft: "1.5em", userSelect: "none" },
    ".cm-service-hover": { padding: "0.25rem 0.5rem", maxWidth: "40rem", whiteSpace: "normal" },
    ".cm-service-hover p, .cm-service-hover ul": { margin: "0.25rem 0" },
  });
  return { extensions: [hover, messageMarks, theme], fixes, complete };
}
