// The SBD files of a conversion as they travel from the engine's worker to
// the page: their names, their sizes and all their bytes in one buffer. A
// long file makes thousands of files, and handing each one's buffer over
// on its own cost the page's thread over a hundred milliseconds to take
// them in; one buffer takes a few.

// Packs `files` ({ name, bytes } each).
export function packFiles(files) {
  const sizes = files.map((f) => f.bytes.length);
  const bytes = new Uint8Array(sizes.reduce((sum, size) => sum + size, 0));
  let at = 0;
  for (const f of files) {
    bytes.set(f.bytes, at);
    at += f.bytes.length;
  }
  return { names: files.map((f) => f.name), sizes, bytes };
}

// The files again, each one's bytes a view into the one buffer.
export function unpackFiles({ names, sizes, bytes }) {
  let at = 0;
  return names.map((name, i) => {
    const file = { name, bytes: bytes.subarray(at, at + sizes[i]) };
    at += sizes[i];
    return file;
  });
}
