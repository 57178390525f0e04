// Where the page cuts a long output short, and the longest output name it
// lets through: the limits themselves, on either side.
import assert from "node:assert/strict";
import { test } from "node:test";
import { MAX_NAME_BYTES, outputNameRefusal } from "../src/files/file-names.js";
import { SHOWN_AT_EACH_END, shownPieces } from "../src/panels/printed-output.js";

const lines = (count) => Array.from({ length: count }, (_, i) => `line ${i + 1}\n`).join("");

test("an output of twice the lines shown at each end is shown whole; one line more is cut in the middle", () => {
  const whole = [{ stream: 1, text: lines(2 * SHOWN_AT_EACH_END) }];
  assert.deepEqual(shownPieces(whole), { head: whole, tail: [], left: 0 });

  // One line more, written in two pieces on both streams.
  const text = lines(2 * SHOWN_AT_EACH_END + 1);
  const cut = text.indexOf("line 1000\n");
  const { head, tail, left } = shownPieces([{ stream: 1, text: text.slice(0, cut) }, { stream: 2, text: text.slice(cut) }]);
  assert.equal(left, 1);
  const joined = (pieces) => pieces.map((p) => p.text).join("");
  assert.equal(joined(head), lines(SHOWN_AT_EACH_END));
  assert.equal(joined(tail), text.slice(text.indexOf(`line ${SHOWN_AT_EACH_END + 2}\n`)));
  assert.deepEqual(tail.map((p) => p.stream), [2]);
  assert.deepEqual(head.map((p) => p.stream), [1, 2]);
});

test("file names of up to 200 bytes are saved as named, longer ones refused with their length", () => {
  // "é" is two bytes in UTF-8: the limit counts bytes, not characters.
  const named = (bytes) => `${"é".repeat(Math.floor(bytes / 2))}${bytes % 2 ? "a" : ""}`;
  assert.equal(new TextEncoder().encode(named(MAX_NAME_BYTES)).length, 200);
  assert.equal(outputNameRefusal("plan", ["plan.0.sbd", named(MAX_NAME_BYTES)]), null);
  assert.equal(outputNameRefusal("plan", ["plan.0.sbd", named(MAX_NAME_BYTES + 1)]),
    "makes file names of up to 201 bytes, more than 200");
});
