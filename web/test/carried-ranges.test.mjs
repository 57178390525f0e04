// The diagnostics' ranges carried through edits only where asked for: what
// a window of lines shows must be what carrying every range would give.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ChangeSet, Text } from "@codemirror/state";
import { CarriedRanges } from "../src/editor/carried-ranges.js";

// A text of 40 lines; a line that reads "PNB 10 PNB 10" has two ranges,
// one on each value, others with "PNB 10" one, and a line "MIS" an empty
// one at its end, where a missing value would go.
const lines = Array.from({ length: 40 }, (_, i) =>
  (i % 5 === 2 ? "PNB 10 PNB 10" : i % 3 === 0 ? "PNB 10" : i % 7 === 1 ? "MIS" : `MIS 1 ${i}`));
const doc = Text.of(lines);
const ranges = [];
for (let n = 1; n <= doc.lines; ++n) {
  const line = doc.line(n);
  for (let at = line.text.indexOf("10"); at !== -1; at = line.text.indexOf("10", at + 1)) ranges.push([line.from + at, line.from + at + 2]);
  if (line.text === "MIS") ranges.push([line.to, line.to]);
}

const lineStart = (d, n) => d.line(n).from;
// Edits of the text, as the editor would hand them over one after another.
const edits = {
  "nothing": [],
  "lines typed at the top": [(d) => ({ from: 0, insert: "MPS 1\nMPS 2\n" })],
  "a line removed in the middle": [(d) => ({ from: lineStart(d, 10), to: lineStart(d, 11) })],
  "two lines joined": [(d) => ({ from: d.line(6).to, to: lineStart(d, 7) })],
  "typed inside a range": [(d) => ({ from: lineStart(d, 3) + 5, insert: "9" })],
  "a span across ranges replaced": [(d) => ({ from: lineStart(d, 12) + 2, to: lineStart(d, 18) + 3, insert: "X\nY" })],
  "typed at the end, key by key": [..."\nPNB 10"].map((c) => (d) => ({ from: d.length, insert: c })),
  "several edits": [(d) => ({ from: 0, insert: "A\n" }), (d) => ({ from: lineStart(d, 20), to: lineStart(d, 25) }),
                    (d) => ({ from: d.length, insert: "\nB" })],
};

// As the checker gives them, and with one about the whole file last, on
// the first line, as a file without a command has.
const orders = { "in the order of their lines": ranges, "with one on the first line last": [...ranges, [0, 0]] };

for (const [name, steps] of Object.entries(edits)) for (const [order, ranges] of Object.entries(orders)) {
  test(`carried ranges equal every range carried, in any window: ${name}, ${order}`, () => {
    let text = doc;
    let all = null;
    const carried = new CarriedRanges(ranges.map((r) => [...r]));
    for (const step of steps) {
      const changes = ChangeSet.of(step(text), text.length);
      text = changes.apply(text);
      all = all ? all.compose(changes) : changes;
      carried.follow(changes);
    }
    const expected = ranges.map(([from, to]) => {
      if (!all) return [from, to];
      const mappedFrom = all.mapPos(from, 1);
      return [mappedFrom, Math.max(mappedFrom, all.mapPos(to, -1))];
    });
    expected.forEach((range, i) => assert.deepEqual(carried.at(i), range, `range ${i}`));
    for (let first = 1; first <= text.lines; first += 3) {
      for (const last of [first, first + 1, first + 7, text.lines]) {
        if (last > text.lines) continue;
        const [from, to] = [text.line(first).from, text.line(last).to];
        const wanted = expected.map((r, i) => [r, i]).filter(([[a, b]]) => b >= from && a <= to).map(([, i]) => i);
        assert.deepEqual(carried.between(from, to), wanted, `lines ${first}-${last}`);
      }
    }
    assert.deepEqual(carried.all(), expected);
    assert.deepEqual(carried.all(), expected, "asked for twice");
  });
}
