// Results made for an older text: busy and without downloads at once,
// dimmed only when they stay out of date for DIM_AFTER_MS, each part on its
// own clock.
import assert from "node:assert/strict";
import { afterEach, beforeEach, test } from "node:test";
import { CheckingMarks, DIM_AFTER_MS } from "../src/panels/checking-marks.js";

// A clock the test moves by hand, in place of the page's timers.
let now = 0;
let timers = [];
const realTimers = { setTimeout: globalThis.setTimeout, clearTimeout: globalThis.clearTimeout };
beforeEach(() => {
  now = 0;
  timers = [];
  globalThis.setTimeout = (callback, delay) => timers.push({ at: now + delay, callback });
  globalThis.clearTimeout = (id) => {
    if (id) timers[id - 1] = null;
  };
});
afterEach(() => Object.assign(globalThis, realTimers));
function advanceTo(time) {
  now = time;
  timers.forEach((timer, i) => {
    if (timer && timer.at <= now) {
      timers[i] = null;
      timer.callback();
    }
  });
}

function element() {
  const classes = new Set();
  return {
    attributes: {},
    setAttribute(name, value) { this.attributes[name] = value; },
    classList: { add: (name) => classes.add(name), remove: (name) => classes.delete(name) },
    get dimmed() { return classes.has("is-checking"); },
  };
}

function page() {
  const parts = { problems: { busy: element(), dimmed: [element()] }, messages: { busy: element(), dimmed: [element()] } };
  const buttons = [{ disabled: false }];
  return { parts, buttons, marks: new CheckingMarks(parts, () => buttons) };
}

test("a stale part is busy at once and dimmed only after a moment", () => {
  const { parts, buttons, marks } = page();
  marks.set("messages", true);
  assert.equal(parts.messages.busy.attributes["aria-busy"], "true");
  assert.equal(buttons[0].disabled, true);
  advanceTo(DIM_AFTER_MS - 1);
  assert.equal(parts.messages.dimmed[0].dimmed, false);
  advanceTo(DIM_AFTER_MS);
  assert.equal(parts.messages.dimmed[0].dimmed, true);
  marks.set("messages", false);
  assert.deepEqual([parts.messages.busy.attributes["aria-busy"], buttons[0].disabled, parts.messages.dimmed[0].dimmed],
    ["false", false, false]);
});

test("results back in time are never dimmed, and a later stale spell starts its own wait", () => {
  const { parts, marks } = page();
  const dimmed = () => parts.problems.dimmed[0].dimmed;
  marks.set("problems", true);
  advanceTo(100);
  marks.set("problems", false);
  advanceTo(DIM_AFTER_MS + 10);
  assert.equal(dimmed(), false, "dimmed although back in time");
  marks.set("problems", true);
  advanceTo(DIM_AFTER_MS + 20);
  marks.set("problems", false);
  advanceTo(DIM_AFTER_MS + 50);
  marks.set("problems", true);
  advanceTo(2 * DIM_AFTER_MS + 40);
  assert.equal(dimmed(), false, "an earlier wait must not dim a later spell early");
  advanceTo(2 * DIM_AFTER_MS + 50);
  assert.equal(dimmed(), true);
});

test("each part waits on its own clock, and keys typed while stale do not restart it", () => {
  const { parts, marks } = page();
  marks.set("problems", true);
  advanceTo(100);
  marks.set("messages", true);
  marks.set("problems", true);
  advanceTo(DIM_AFTER_MS);
  assert.deepEqual([parts.problems.dimmed[0].dimmed, parts.messages.dimmed[0].dimmed], [true, false]);
  advanceTo(100 + DIM_AFTER_MS);
  assert.equal(parts.messages.dimmed[0].dimmed, true);
});
