// Byte arrays joined into one buffer, with each one's size, so that they
// travel between threads as one buffer handed over instead of one each.

// Joins `arrays` (Uint8Array each).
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
