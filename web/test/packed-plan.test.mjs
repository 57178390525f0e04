// The batching plan packed by the engine's worker reads back as the
// engine made it, entry by entry and whole.
import assert from "node:assert/strict";
import { test } from "node:test";
import { PackedPlan, packPlan, planBuffers } from "../src/engine/transfer.js";

const plans = {
  "no messages": [],
  "one message": [{ message: 0, lines: [1, 2, 3], bytes: 27 }],
  "messages of one line, of many, and with lines left out": [
    { message: 0, lines: [2], bytes: 9 },
    { message: 1, lines: [3, 4, 5, 6, 7, 8, 9, 10, 11, 12], bytes: 266 },
    { message: 2, lines: [14, 17], bytes: 270 },
  ],
};

for (const [name, plan] of Object.entries(plans)) {
  test(`a packed plan reads back as made: ${name}`, () => {
    // As the page gets it: copied by the structured clone, the buffers
    // handed over.
    const packed = packPlan(plan);
    const received = structuredClone(packed, { transfer: planBuffers(packed) });
    const read = new PackedPlan(received);
    assert.equal(read.length, plan.length);
    plan.forEach((entry, i) => assert.deepEqual(read.at(i), entry, `message ${i}`));
    assert.equal(read.at(plan.length), undefined);
    assert.deepEqual(read.all(), plan);
  });
}

test("no plan stays no plan", () => {
  assert.equal(packPlan(null), null);
  assert.deepEqual(planBuffers(null), []);
});
