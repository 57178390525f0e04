// A check's batching plan as it travels from the engine's worker to the
// page: its numbers in typed arrays, handed over rather than copied. A
// long file's plan has thousands of messages and a number for every line,
// and taking it in as objects cost the page's thread milliseconds when a
// conversion came; the page shows a hundred messages at first.

// Packs `plan` (the engine's: { message, lines, bytes } each, or null).
export function packPlan(plan) {
  if (!plan) return plan;
  const ends = new Int32Array(plan.length);
  const lines = new Int32Array(plan.reduce((sum, m) => sum + m.lines.length, 0));
  let at = 0;
  plan.forEach((m, i) => {
    lines.set(m.lines, at);
    at += m.lines.length;
    ends[i] = at;
  });
  return {
    messages: Int32Array.from(plan, (m) => m.message),
    bytes: Int32Array.from(plan, (m) => m.bytes),
    ends,
    lines,
  };
}

// The buffers `packed` holds, to hand over.
export const planBuffers = (packed) => (packed ? [packed.messages.buffer, packed.bytes.buffer, packed.ends.buffer, packed.lines.buffer] : []);

// The plan again, read as the page needs it: `length`, `at(i)` for the
// entry of message i, made when asked for, and `all()` for every entry.
export class PackedPlan {
  constructor(packed) {
    this.packed = packed;
    this.length = packed.messages.length;
  }

  at(index) {
    if (index < 0 || index >= this.length) return undefined;
    const { messages, bytes, ends, lines } = this.packed;
    const start = index === 0 ? 0 : ends[index - 1];
    return { message: messages[index], lines: Array.from(lines.subarray(start, ends[index])), bytes: bytes[index] };
  }

  all() {
    return Array.from({ length: this.length }, (_, i) => this.at(i));
  }
}
