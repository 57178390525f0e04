// What travels from the engine's worker to the page, packed so that it is
// handed over rather than copied: a long file makes thousands of SBD
// files, prints hundreds of thousands of lines and has a batching plan
// with a number for every line, and taking any of them in as objects or
// one buffer each cost the page's thread tens of milliseconds.

// The program's two output streams, as the engine tags what it printed.
export const STDOUT = 1;
export const STDERR = 2;

// Byte arrays joined into one buffer, with each one's size: joins `arrays`
// (Uint8Array each).
export function joinBytes(arrays) {
  const sizes = arrays.map((array) => array.length);
  const bytes = new Uint8Array(sizes.reduce((sum, size) => sum + size, 0));
  let at = 0;
  for (const array of arrays) {
    bytes.set(array, at);
    at += array.length;
  }
  return { sizes, bytes };
}

// The arrays again, each a view into the one buffer.
export function splitBytes({ sizes, bytes }) {
  let at = 0;
  return sizes.map((size) => {
    const array = bytes.subarray(at, at + size);
    at += size;
    return array;
  });
}

// The SBD files of a conversion: their names, their sizes and all their
// bytes in one buffer. Handing each file's buffer over on its own cost the
// page's thread over a hundred milliseconds for a long file; one buffer
// takes a few.

// Packs `files` ({ name, bytes } each).
export function packFiles(files) {
  return { names: files.map((f) => f.name), ...joinBytes(files.map((f) => f.bytes)) };
}

// The files again, each one's bytes a view into the one buffer.
export function unpackFiles(packed) {
  return splitBytes(packed).map((bytes, i) => ({ name: packed.names[i], bytes }));
}

// What the program printed: each piece's stream and size, and the text of
// all of them as UTF-8 in one buffer. The page shows only the ends of a
// long output, sent beside it, and reads the whole only to save it.

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

// Packs `output` ({ stream, text } pieces).
export function packOutput(output) {
  return { streams: output.map((p) => p.stream), ...joinBytes(output.map((p) => encoder.encode(p.text))) };
}

// The pieces again, as text.
export function unpackOutput(packed) {
  return splitBytes(packed).map((bytes, i) => ({ stream: packed.streams[i], text: decoder.decode(bytes) }));
}

// A check's batching plan: its numbers in typed arrays. The page shows a
// hundred messages at first, and makes the entries of the others when
// asked for.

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
