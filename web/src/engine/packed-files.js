// The SBD files of a conversion as they travel from the engine's worker to
// the page: their names, their sizes and all their bytes in one buffer. A
// long file makes thousands of files, and handing each one's buffer over
// on its own cost the page's thread over a hundred milliseconds to take
// them in; one buffer takes a few.
import { joinBytes, splitBytes } from "./joined-bytes.js";

// Packs `files` ({ name, bytes } each).
export function packFiles(files) {
  return { names: files.map((f) => f.name), ...joinBytes(files.map((f) => f.bytes)) };
}

// The files again, each one's bytes a view into the one buffer.
export function unpackFiles(packed) {
  return splitBytes(packed).map((bytes, i) => ({ name: packed.names[i], bytes }));
}
