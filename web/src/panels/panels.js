// The page's panels beside and below the editor: the list of problems, the
// SBD messages with their files, and the command catalogue. They only show
// what the engine returned.
import { SEVERITY_ICON } from "../editor/diagnostics.js";

const MESSAGE_CAPACITY = 270;

// The ARIA roles of a table's parts, which keep the tables tables for
// screen readers where a narrow screen lays their rows out as blocks.
const TABLE_ROLES = { tr: "row", td: "cell", th: "rowheader" };

function element(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, props);
  if (TABLE_ROLES[tag]) node.setAttribute("role", TABLE_ROLES[tag]);
  node.append(...children);
  return node;
}

// "3-5, 9" for the lines [3, 4, 5, 9].
function lineRanges(lines) {
  const parts = [];
  for (let i = 0; i < lines.length; ) {
    let j = i;
    while (j + 1 < lines.length && lines[j + 1] === lines[j] + 1) ++j;
    parts.push(i === j ? `${lines[i]}` : `${lines[i]}\u2013${lines[j]}`);
    i = j + 1;
  }
  return parts.join(", ");
}

function plural(count, word) {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

// The list shows this many problems at first; the rest wait for a click,
// so a long file full of warnings still updates as one types. The editor's
// margin marks every one.
const LISTED_AT_FIRST = 100;

// Where a diagnostic is, in words: a finding about the whole file (an
// empty file, one read as a single line) has no line of its own.
export const placeOf = (d) => (d.line === 0 ? "the file" : `line ${d.line}, column ${d.column}`);

function diagnosticItem(d, index, goTo) {
  const button = element(
    "button",
    { type: "button", className: `diagnostic ${d.severity}` },
    element("span", { className: "severity" }, `${SEVERITY_ICON[d.severity]} ${d.severity === "error" ? "Error" : "Warning"}`),
    element("span", { className: "where" }, placeOf(d)),
    element("span", { className: "message" }, d.message),
    element("code", { className: "code" }, d.code),
  );
  button.addEventListener("click", () => goTo(index));
  return element("li", {}, button);
}

const diagnosticKey = (d) => `${d.severity} ${d.line} ${d.column} ${d.code} ${d.message}`;

// Makes `list` hold `items`, each { key, make }: an item already at its
// place with the same key stays as it is, so that a check that finds
// what the one before found changes nothing on the page.
function updateList(list, items) {
  const shown = list.children;
  items.forEach(({ key, make }, i) => {
    if (shown[i]?.dataset.key === key) return;
    const item = make();
    item.dataset.key = key;
    if (shown[i]) shown[i].replaceWith(item);
    else list.append(item);
  });
  while (shown.length > items.length) shown[items.length].remove();
}

function setText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

// The indices of the diagnostics to list, in the order listed: errors
// first, then warnings, each by line; only those of severity `shown`
// unless it is "all". A finding about the whole file comes first.
function listOrder(diagnostics, shown) {
  const bySeverity = { error: [], warning: [] };
  diagnostics.forEach((d, i) => bySeverity[d.severity]?.push(i));
  const byLine = (indices) => {
    const inOrder = indices.every((index, i) => i === 0 || diagnostics[indices[i - 1]].line <= diagnostics[index].line);
    return inOrder ? indices : indices.sort((a, b) => diagnostics[a].line - diagnostics[b].line || a - b);
  };
  if (shown === "error" || shown === "warning") return byLine(bySeverity[shown]);
  return [...byLine(bySeverity.error), ...byLine(bySeverity.warning)];
}

// The problems of severity `shown` ("all", "error", "warning") are listed.
export function showOnly(list, shown) {
  list.dataset.shown = shown;
}

// The counts of the report's problems, as the summary says them.
export const countsText = (report) =>
  report.errors + report.warnings === 0 ? "\u2714 none" : `${plural(report.errors, "error")}, ${plural(report.warnings, "warning")}`;

// Lists the report's problems; a click on one calls goTo with its index.
// An item may stay through later renderings, also by another part of the
// page (the text box's check, then the editor's): a click calls the
// latest goTo. `untouched`: the text is empty and no file was opened, so
// there is nothing to report yet (not even that it holds no command).
export function renderDiagnostics(list, summary, report, goTo, { untouched = false } = {}) {
  const diagnostics = untouched ? [] : report.files[0].diagnostics;
  list.diagnostics = diagnostics;
  list.goTo = goTo;
  const go = (index) => list.goTo(index);
  setText(summary, untouched ? "none yet: type commands, or open a command file" : countsText(report));
  const order = listOrder(diagnostics, list.dataset.shown ?? "all");
  list.order = order;
  const items = order.slice(0, LISTED_AT_FIRST).map((i) => ({
    key: `${i} ${diagnosticKey(diagnostics[i])}`,
    make: () => diagnosticItem(diagnostics[i], i, go),
  }));
  if (order.length > LISTED_AT_FIRST) {
    const others = order.length - LISTED_AT_FIRST;
    items.push({
      key: `more ${others}`,
      make: () => {
        const more = element("button", { type: "button", className: "more" }, `Show the other ${others} problems`);
        // The button may stay through later checks that find as many
        // problems: it shows the latest ones.
        more.addEventListener("click", () => {
          const rest = list.order.slice(LISTED_AT_FIRST).map((i) => diagnosticItem(list.diagnostics[i], i, go));
          more.parentElement.replaceWith(...rest);
        });
        return element("li", {}, more);
      },
    });
  }
  updateList(list, items);
}

// The button saves the file offered at `index` when it is clicked: a row
// may stay through later conversions that change the file's bytes.
function downloadButton(table, index, name) {
  // A long name may break after each of its dots.
  const parts = name.split(".").flatMap((part, i) => (i === 0 ? [part] : [".", document.createElement("wbr"), part]));
  const button = element("button", { type: "button", className: "download" }, "Download ", ...parts);
  button.addEventListener("click", () => table.shown.save(table.shown.offered[index]));
  return button;
}

// The text above the messages table: whether there are files to
// download, and if not, why.
function filesNote(run, unchecked, refusal) {
  if (run.status === 0 && refusal) return `No downloads: a browser would save these files under other names, as the output name ${refusal}.`;
  if (run.status === 0) {
    if (run.files.length === 0) return "No commands, so no messages and no files.";
    return `${plural(run.files.length, "file")} ready.${unchecked ? " Unchecked: the lines of each message are not traced." : ""}`;
  }
  if (run.status !== 1) return "No files: sondrel stopped, as it prints below.";
  if (unchecked) return "No files: the file cannot be converted.";
  return "No files: every command must pass first, as sondrel writes none otherwise.";
}

// The messages table: one row per message, with its lines and size from
// the batching plan (none with -n), and its file's download when the run
// succeeded and the output name is one a browser keeps (`refusal` says
// why not otherwise). Returns the files offered.
// The table, like the problems list, shows the first hundred rows at
// first, so that a long file's results are quick to show. A row that
// shows what it showed before stays as it is: most conversions while one
// edits change a few messages.
export function renderMessages(table, note, plan, run, { unchecked, refusal, save }) {
  const offered = run.status === 0 && !refusal ? run.files : [];
  const count = Math.max(plan ? plan.length : 0, run.files.length);
  const body = table.tBodies[0];
  const row = (i) => {
    const entry = plan?.at(i);
    const file = offered[i];
    const bytes = run.files[i] ? run.files[i].bytes.length : entry?.bytes;
    const lines = entry ? lineRanges(entry.lines) : "\u2014";
    return {
      key: `${i} ${lines} ${bytes} ${file ? `file ${file.name}` : "no file"}`,
      make: () => element(
        "tr",
        {},
        element("td", {}, `${i}`),
        element("td", {}, lines),
        element("td", {}, `${bytes} of ${MESSAGE_CAPACITY}`),
        element("td", {}, file ? downloadButton(table, i, file.name) : "no file"),
      ),
    };
  };
  const made = ({ key, make }) => {
    const tr = make();
    tr.dataset.key = key;
    return tr;
  };
  // What the rows show now, for the buttons, which may outlive the run
  // they were made for.
  table.shown = { offered, save, row, count };
  const rows = [];
  for (let i = 0; i < Math.min(count, LISTED_AT_FIRST); ++i) rows.push(row(i));
  if (count > LISTED_AT_FIRST) {
    rows.push({
      key: `more ${count - LISTED_AT_FIRST}`,
      make: () => {
        const more = element("button", { type: "button", className: "more" },
                             `Show the other ${count - LISTED_AT_FIRST} messages`);
        more.addEventListener("click", () => {
          const rest = [];
          for (let i = LISTED_AT_FIRST; i < table.shown.count; ++i) rest.push(made(table.shown.row(i)));
          more.closest("tr").replaceWith(...rest);
        });
        return element("tr", { className: "more-row" }, element("td", { colSpan: 4 }, more));
      },
    });
  }
  updateList(body, rows);
  table.hidden = rows.length === 0;
  note.textContent = filesNote(run, unchecked, refusal);
  return offered;
}

// "1: 0–2710" for each value a command takes, its bounds written as
// they are typed; "any value" where the bounds are not applied.
function valuesText(command) {
  if (command.values === 0) return "none";
  return command.bounds
    .map((b, i) => `${i + 1}: ${command.range_check ? `${b.minimum.text}\u2013${b.maximum.text}` : "any value"}`)
    .join("; ");
}

export function renderCatalogue(table, search, count, catalogue) {
  const rows = catalogue.commands.map((c) => {
    const row = element(
      "tr",
      {},
      element("th", { scope: "row" }, element("code", {}, c.mnemonic)),
      element("td", {}, valuesText(c)),
      element("td", {}, c.base === 16 ? "hexadecimal" : "decimal"),
      element("td", {}, element("code", {}, c.help_more ? "??" : "?")),
      element("td", {}, c.deprecated ? `${c.help} (deprecated)` : c.help),
    );
    row.dataset.search = `${c.mnemonic}\n${c.help}`.toLowerCase();
    row.dataset.mnemonic = c.mnemonic.toLowerCase();
    return row;
  });
  table.tBodies[0].replaceChildren(...rows);
  const filter = () => {
    const wanted = search.value.trim().toLowerCase();
    let shown = 0;
    for (const row of rows) {
      const match = wanted === "" || row.dataset.mnemonic.startsWith(wanted) || row.dataset.search.includes(wanted);
      row.hidden = !match;
      shown += match;
    }
    count.textContent = `${shown} of ${rows.length} commands`;
  };
  search.addEventListener("input", filter);
  filter();
}
