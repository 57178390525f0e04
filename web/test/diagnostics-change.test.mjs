// A check's diagnostics sent as what changed since the check before: the
// page rebuilds from the change exactly what the engine found.
import assert from "node:assert/strict";
import { test } from "node:test";
import { applyDiagnosticsChange, diagnosticsChange } from "../src/engine/diagnostics-change.js";

// A check of `lines` (the text's lines): a warning on every line that
// reads "PNB 10", with its range in the text.
function check(lines) {
  const diagnostics = [];
  const ranges = [];
  let offset = 0;
  lines.forEach((text, i) => {
    if (text === "PNB 10") {
      diagnostics.push({ line: i + 1, column: 5, end_column: 7, severity: "warning", code: "hex", message: "PNB 10" });
      ranges.push([offset + 4, offset + 6]);
    }
    offset += text.length + 1;
  });
  return { diagnostics, ranges, lines: lines.length, length: offset - 1 };
}

const plan = ["MPS 2", "PNB 10", "MIS 1 500", "PNB 10", "PNB 10", "SAP 10", "PNB 10"];
const edits = {
  "nothing changed": plan,
  "typed at the end": [...plan, "PNB 1"],
  "a warning added at the end": [...plan, "PNB 10"],
  "a character typed before the warnings": ["MPS 27", ...plan.slice(1)],
  "a line added at the top": ["XYZ", ...plan],
  "a line with a warning added in the middle": [...plan.slice(0, 3), "PNB 10", ...plan.slice(3)],
  "a line removed in the middle": [...plan.slice(0, 2), ...plan.slice(3)],
  "lines with warnings removed": ["MPS 2", "SAP 10"],
  "a warning edited away": [...plan.slice(0, 3), "PNB 11", ...plan.slice(4)],
  // The text keeps its length, but the warnings after the first edit move.
  "a line shortened above the warnings and one lengthened below": ["MPS", ...plan.slice(1), "SAP 100"],
  "everything removed": [""],
};

// What the page holds after a check: its own copy of the diagnostics and
// ranges, as the messages bring them.
const held = ({ diagnostics, ranges }) => structuredClone({ diagnostics, ranges });

test("the page rebuilds every check's diagnostics and ranges from the change", () => {
  const before = check(plan);
  for (const [name, lines] of Object.entries(edits)) {
    const after = check(lines);
    const rebuilt = applyDiagnosticsChange(held(before), diagnosticsChange(before, after));
    assert.deepEqual(rebuilt, { diagnostics: after.diagnostics, ranges: after.ranges }, name);
  }
  // From nothing, the first check sends everything.
  const first = diagnosticsChange(check([""]), before);
  assert.equal(first.middle.length, 4);
});

test("a change sends only the diagnostics the edit touched", () => {
  const before = check(plan);
  const sent = (lines) => diagnosticsChange(before, check(lines)).middle.length;
  assert.equal(sent(plan), 0);
  assert.equal(sent(edits["typed at the end"]), 0);
  assert.equal(sent(edits["a warning added at the end"]), 1);
  assert.equal(sent(edits["a line added at the top"]), 0);
  assert.equal(sent(edits["a line with a warning added in the middle"]), 1);
});

test("one held list follows check after check, as the page keeps it", () => {
  // Each text is an edit of the one before; the page applies each change
  // to what the changes before left.
  const texts = [plan, edits["a line added at the top"], ["PNB 10", ...edits["a line added at the top"]],
                 edits["a line with a warning added in the middle"], edits["a line removed in the middle"], plan,
                 edits["lines with warnings removed"], edits["everything removed"], plan];
  let before = check([""]);
  const page = held(before);
  for (const [i, lines] of texts.entries()) {
    const after = check(lines);
    const message = structuredClone(diagnosticsChange(before, after));
    assert.equal(applyDiagnosticsChange(page, message), page);
    assert.deepEqual(page, { diagnostics: after.diagnostics, ranges: after.ranges }, `text ${i}`);
    before = after;
  }
});
