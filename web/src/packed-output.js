// What the program printed, as it travels from the engine's worker to the
// page: each piece's stream and size, and the text of all of them as
// UTF-8 in one buffer, handed over rather than copied. A long file's run
// prints hundreds of thousands of lines, and copying them to the page as
// text held its thread for tens of milliseconds; the page shows only the
// ends of such an output, sent beside it, and reads the whole only to
// save it.
const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

// Packs `output` ({ stream, text } pieces).
export function packOutput(output) {
  const encoded = output.map((p) => encoder.encode(p.text));
  const bytes = new Uint8Array(encoded.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of encoded) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return { streams: output.map((p) => p.stream), sizes: encoded.map((piece) => piece.length), bytes };
}

// The pieces again, as text.
export function unpackOutput({ streams, sizes, bytes }) {
  let at = 0;
  return streams.map((stream, i) => {
    const text = decoder.decode(bytes.subarray(at, at + sizes[i]));
    at += sizes[i];
    return { stream, text };
  });
}
