// What the editor shows of a command file besides its problems, from the
// engine's language service (see engine/language-service.js), the same
// code the language server runs: the catalogue entry of a hovered
// mnemonic and how a hovered value is read, the mnemonics offered while a
// command's first word is typed (deprecated ones last), the quick fixes
// of a problem (on hover, or Ctrl+. at the cursor), and, at the end of
// each SBD message's first line, which message it is and its size. The
// text is coloured by the command-file grammar the other editors use.
import { autocompletion } from "@codemirror/autocomplete";
import { RangeSetBuilder, StateEffect, StateField } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, WidgetType, hoverTooltip, keymap, showTooltip } from "@codemirror/view";
import grammar from "../../../editors/vscode/syntaxes/sondrel.tmLanguage.json";
import { enginePort } from "../engine/hub.js";
import { grammarTokenizer, scopeClass } from "./grammar-tokens.js";

// The questions for the engine, asked over the port the page's edits go
// over, so that each is answered for the text as it stands when asked;
// the answers come over a port of their own.
let ask = null;
function service(method, from = 0, to = 0) {
  if (!ask) {
    const channel = new MessageChannel();
    const waiting = new Map();
    let next = 0;
    channel.port1.onmessage = ({ data }) => {
      waiting.get(data.id)?.(data.result);
      waiting.delete(data.id);
    };
    enginePort.postMessage({ type: "service", port: channel.port2 }, [channel.port2]);
    ask = (method, from, to) => new Promise((resolve) => {
      const id = next++;
      waiting.set(id, resolve);
      enginePort.postMessage({ type: "service", id, method, from, to });
    });
  }
  return ask(method, from, to);
}

// The answer for the editor's text as it is now, or null if the text
// changed while the engine answered.
async function serviceNow(view, method, from, to) {
  const doc = view.state.doc;
  const result = await service(method, from, to);
  return view.state.doc === doc ? result : null;
}

// The little markdown the service writes: paragraphs, "- " lists, "---"
// rules, **strong**, *emphasis* and `code`.
function inline(parent, text) {
  for (const part of text.split(/(\*\*[^*]+\*\*|\*[^*]+\*|`[^`]+`)/)) {
    if (part.startsWith("**") && part.endsWith("**") && part.length > 4) parent.append(element("strong", part.slice(2, -2)));
    else if (part.startsWith("`") && part.endsWith("`") && part.length > 2) parent.append(element("code", part.slice(1, -1)));
    else if (part.startsWith("*") && part.endsWith("*") && part.length > 2) parent.append(element("em", part.slice(1, -1)));
    else if (part) parent.append(part);
  }
}

function element(tag, text = "") {
  const node = document.createElement(tag);
  if (text) node.textContent = text;
  return node;
}

export function renderMarkdown(markdown) {
  const box = element("div");
  for (const block of markdown.split(/\n{2,}/).map((b) => b.trim()).filter(Boolean)) {
    const lines = block.split("\n");
    if (block === "---") {
      box.append(element("hr"));
    } else if (lines.every((l) => l.startsWith("- "))) {
      const list = element("ul");
      for (const line of lines) inline(list.appendChild(element("li")), line.slice(2));
      box.append(list);
    } else {
      inline(box.appendChild(element("p")), lines.join(" "));
    }
  }
  return box;
}

// Applies a quick fix's edits, as one change the user made.
function applyFix(view, fix) {
  view.dispatch({
    changes: fix.edits.map(({ from, to, text }) => ({ from, to, insert: text })),
    userEvent: "input.fix",
  });
  view.focus();
}

function fixButton(view, fix, doc) {
  const button = element("button", fix.title);
  button.type = "button";
  button.className = "cm-quickFix";
  button.addEventListener("click", () => {
    // A fix found for a text since changed would edit the wrong place.
    if (view.state.doc === doc && !view.state.readOnly) applyFix(view, fix);
  });
  return button;
}

function fixesBox(view, fixes, doc) {
  const box = element("div");
  box.className = "cm-quickFixes";
  box.setAttribute("role", "group");
  box.setAttribute("aria-label", "Quick fixes");
  for (const fix of fixes) box.append(fixButton(view, fix, doc));
  return box;
}

// The hover: what the service says of the word (or command) under the
// pointer, and the fixes of the problems there.
const serviceHover = hoverTooltip(async (view, pos) => {
  const doc = view.state.doc;
  const [hover, actions] = await Promise.all([serviceNow(view, "hover", pos), serviceNow(view, "codeActions", pos, pos)]);
  if (view.state.doc !== doc) return null;
  // A text that cannot be edited (until it is converted) is offered no fix.
  const fixable = view.state.readOnly ? [] : actions ?? [];
  const fixes = fixable.filter(({ diagnostic }) => diagnostic.from <= pos && pos <= diagnostic.to);
  if (!hover && fixes.length === 0) return null;
  const ends = [...(hover ? [hover.from, hover.to] : []), ...fixes.flatMap(({ diagnostic }) => [diagnostic.from, diagnostic.to])];
  return {
    pos: Math.min(...ends),
    end: Math.max(...ends),
    above: true,
    create() {
      const dom = element("div");
      dom.className = "cm-serviceHover";
      if (hover) dom.append(renderMarkdown(hover.markdown));
      if (fixes.length > 0) dom.append(fixesBox(view, fixes, doc));
      return { dom };
    },
  };
});

// Ctrl+. : the fixes of the problems on the cursor's line, in a tooltip at
// the cursor whose first button takes the focus; Escape closes it.
const setFixMenu = StateEffect.define();
const fixMenu = StateField.define({
  create: () => null,
  update(value, tr) {
    let menu = value;
    if (menu && (tr.docChanged || tr.selection)) menu = null;
    for (const effect of tr.effects) if (effect.is(setFixMenu)) menu = effect.value;
    return menu;
  },
  provide: (field) => showTooltip.from(field),
});

function closeFixMenu(view) {
  if (!view.state.field(fixMenu)) return false;
  view.dispatch({ effects: setFixMenu.of(null) });
  view.focus();
  return true;
}

async function openFixMenu(view) {
  const doc = view.state.doc;
  const { head } = view.state.selection.main;
  const found = await serviceNow(view, "codeActions", head, head);
  if (found === null || view.state.doc !== doc) return;
  const fixes = view.state.readOnly ? [] : found;
  view.dispatch({
    effects: setFixMenu.of({
      pos: head,
      above: false,
      create() {
        const dom = element("div");
        dom.className = "cm-fixMenu";
        if (fixes.length === 0) dom.append(element("p", "No quick fix on this line."));
        else dom.append(fixesBox(view, fixes, doc));
        dom.addEventListener("keydown", (event) => {
          const buttons = [...dom.querySelectorAll("button")];
          const at = buttons.indexOf(document.activeElement);
          if (event.key === "Escape") {
            event.preventDefault();
            closeFixMenu(view);
          } else if ((event.key === "ArrowDown" || event.key === "ArrowUp") && at >= 0) {
            event.preventDefault();
            buttons[(at + (event.key === "ArrowDown" ? 1 : buttons.length - 1)) % buttons.length].focus();
          }
        });
        return {
          dom,
          mount() {
            dom.querySelector("button")?.focus();
          },
        };
      },
    }),
  });
}

// The mnemonics for a command's first word. They are matched against the
// word up to the cursor, and the one taken replaces all of it: its rest
// after the cursor too, where it is still there.
async function mnemonics(context) {
  if (context.state.readOnly) return null;
  const found = await service("completion", context.pos);
  if (!found || context.aborted) return null;
  const rest = context.state.sliceDoc(context.pos, Math.max(context.pos, found.to));
  const apply = (view, { label }, from, to) => {
    const end = view.state.sliceDoc(to, to + rest.length) === rest ? to + rest.length : to;
    view.dispatch({ changes: { from, to: end, insert: label }, selection: { anchor: from + label.length }, userEvent: "input.complete" });
  };
  return {
    from: Math.min(found.from, context.pos),
    options: found.items.map(({ label, detail, deprecated }) => ({
      label,
      detail: deprecated ? `deprecated: ${detail}` : detail,
      type: deprecated ? "deprecated" : "keyword",
      // Deprecated ones after all the others that match as well.
      boost: deprecated ? -99 : 0,
      apply,
    })),
    validFor: /^[A-Za-z0-9]*$/,
  };
}

// "message 2 of 3 · 262 of 270 bytes" after the first line of each SBD
// message. The marks are asked for once the typing pauses, and follow the
// edits until then.
const HINTS_AFTER_PAUSE_MS = 150;

class HintWidget extends WidgetType {
  constructor(label) {
    super();
    this.label = label;
  }
  eq(other) {
    return other.label === this.label;
  }
  toDOM() {
    const hint = element("span", this.label);
    hint.className = "cm-messageHint";
    return hint;
  }
  ignoreEvent() {
    return false;
  }
}

const marksArrived = StateEffect.define();

const messageHints = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.view = view;
      // The marks as they came, and the edits made since, through which
      // the marks in view are carried when drawn: a long file has
      // thousands of marks, too many to carry on every key.
      this.marks = [];
      this.since = null;
      this.timer = 0;
      this.asking = false;
      this.again = false;
      this.decorations = Decoration.none;
      this.askSoon(0);
    }

    update(update) {
      if (update.docChanged) {
        this.since = this.since ? this.since.composeDesc(update.changes.desc) : update.changes.desc;
        this.askSoon(HINTS_AFTER_PAUSE_MS);
      }
      if (update.docChanged || update.viewportChanged || update.transactions.some((t) => t.effects.some((e) => e.is(marksArrived)))) {
        this.decorations = this.build();
      }
    }

    askSoon(wait) {
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.ask(), wait);
    }

    async ask() {
      if (this.asking) {
        this.again = true;
        return;
      }
      this.asking = true;
      const marks = await serviceNow(this.view, "messageMarks");
      this.asking = false;
      if (this.destroyed) return;
      if (this.again) {
        this.again = false;
        this.ask();
        return;
      }
      // Null: the text changed meanwhile, and the change asks again.
      if (marks === null) return;
      this.marks = marks;
      this.since = null;
      this.view.dispatch({ effects: marksArrived.of(null) });
    }

    // The hints on the lines in view. Edits keep the marks in order, so
    // the first in view is found by halving.
    build() {
      const builder = new RangeSetBuilder();
      const { from, to } = this.view.viewport;
      const { marks, since } = this;
      const at = (mark) => (since ? since.mapPos(mark.to, 1) : mark.to);
      let low = 0;
      let high = marks.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (at(marks[middle]) < from) low = middle + 1;
        else high = middle;
      }
      for (let i = low; i < marks.length; ++i) {
        const pos = at(marks[i]);
        if (pos > to) break;
        builder.add(pos, pos, Decoration.widget({ widget: new HintWidget(marks[i].label), side: 1 }));
      }
      return builder.finish();
    }

    destroy() {
      this.destroyed = true;
      clearTimeout(this.timer);
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

// The grammar's colours on the lines in view.
const tokenize = grammarTokenizer(grammar);
const marksOfClass = new Map();
function markOf(className) {
  if (!marksOfClass.has(className)) marksOfClass.set(className, Decoration.mark({ class: className }));
  return marksOfClass.get(className);
}

const colouring = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.decorations = this.build(view);
    }
    update(update) {
      if (update.docChanged || update.viewportChanged) this.decorations = this.build(update.view);
    }
    build(view) {
      const builder = new RangeSetBuilder();
      const { doc } = view.state;
      for (const { from, to } of view.visibleRanges) {
        for (let number = doc.lineAt(from).number; number <= doc.lines; ++number) {
          const line = doc.line(number);
          if (line.from > to) break;
          for (const piece of tokenize(line.text)) {
            const className = scopeClass(piece.scope);
            if (className) builder.add(line.from + piece.from, line.from + piece.to, markOf(className));
          }
        }
      }
      return builder.finish();
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

// Colours with a contrast of at least 4.5:1 on the editor's background
// and on its highlighted line, light or dark; the mnemonic is told by
// weight too.
const theme = EditorView.theme({
  ".cm-sondrel-comment": { color: "#4f5b62" },
  ".cm-sondrel-heading": { color: "#1a4f8b", fontWeight: "bold" },
  ".cm-sondrel-mnemonic": { color: "#6a1b9a", fontWeight: "bold" },
  ".cm-sondrel-number": { color: "#0b5e3f" },
  ".cm-sondrel-invalid": { color: "#a00018" },
  ".cm-sondrel-separator": { color: "#4f5b62" },
  ".cm-messageHint": {
    color: "#4f5b62",
    fontStyle: "italic",
    fontSize: "0.85em",
    marginLeft: "2ch",
    userSelect: "none",
  },
  ".cm-serviceHover, .cm-fixMenu": { padding: "0.25em 0.6em", maxWidth: "36em" },
  ".cm-serviceHover p, .cm-fixMenu p": { margin: "0.3em 0" },
  ".cm-serviceHover ul": { margin: "0.3em 0", paddingLeft: "1.4em" },
  ".cm-serviceHover hr": { margin: "0.4em 0", border: "none", borderTop: "1px solid #767676" },
  ".cm-quickFixes": { display: "flex", flexWrap: "wrap", gap: "0.4em", margin: "0.3em 0" },
  ".cm-quickFix": { font: "inherit", padding: "0.1em 0.6em", cursor: "pointer" },
  // Last, so that it wins over the colours above.
  "@media (prefers-color-scheme: dark)": {
    ".cm-sondrel-comment, .cm-sondrel-separator, .cm-messageHint": { color: "#b4bec4" },
    ".cm-sondrel-heading": { color: "#8ab4ff" },
    ".cm-sondrel-mnemonic": { color: "#dcb0ff" },
    ".cm-sondrel-number": { color: "#86dcb0" },
    ".cm-sondrel-invalid": { color: "#ff9a9a" },
  },
});

// The editor extensions of all the above.
export function languageFeatures() {
  return [
    colouring,
    messageHints,
    serviceHover,
    fixMenu,
    keymap.of([{ key: "Mod-.", run: (view) => (openFixMenu(view), true) }, { key: "Escape", run: closeFixMenu }]),
    // Every mnemonic of the table in one list. None is chosen until the
    // arrow keys choose one, so that Enter typed after a mnemonic breaks
    // the line, and then at once.
    autocompletion({ override: [mnemonics], selectOnOpen: false, interactionDelay: 0, icons: false, maxRenderedOptions: 256 }),
    theme,
  ];
}
