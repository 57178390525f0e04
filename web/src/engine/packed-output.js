// What the program printed, as it travels from the engine's worker to the
// page: each piece's stream and size, and the text of all of them as
// UTF-8 in one buffer, handed over rather than copied. A long file's run
// prints hundreds of thousands of lines, and copying them to the page as
// text held its thread for tens of milliseconds; the page shows only the
// ends of such an output, sent beside it, and reads the whole only to
// save it.
import { joinBytes, splitBytes } from "./joined-bytes.js";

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
