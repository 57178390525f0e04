// Names a browser saves a download under unchanged. Browsers rewrite the
// rest without a word (`a*b` becomes `a_b`, a leading dot is dropped) or
// save nothing at all (a name too long for the disk), so the page refuses
// such a name before anything is downloaded and says why.

// The longest name, in UTF-8 bytes, saved as it is everywhere.
export const MAX_NAME_BYTES = 200;

// Characters that Windows forbids in a file name, which browsers replace
// on every system, and "%", which Firefox replaces.
const FORBIDDEN = new Set(["\\", "/", ":", "*", "?", '"', "<", ">", "|", "%"]);
// Control and format characters (Cc, Cf), which browsers replace too,
// and white space other than the plain space, which Firefox replaces or
// drops.
const INVISIBLE = /[\p{Cc}\p{Cf}]|[^\S ]/u;
// Characters that browsers trim from either end of a name.
const TRIMMED_AT_ENDS = /^[\s.~]|[\s.~]$/u;

const encoder = new TextEncoder();

function shown(character) {
  const code = character.codePointAt(0);
  return code < 0x20 || code === 0x7f || INVISIBLE.test(character)
    ? `U+${code.toString(16).toUpperCase().padStart(4, "0")}`
    : `"${character}"`;
}

// Why a browser would save a file named `name` under another name, or null
// when it keeps the name's characters.
export function characterProblem(name) {
  if (name === "") return "is empty";
  for (const character of name) {
    if (FORBIDDEN.has(character) || INVISIBLE.test(character)) return `holds ${shown(character)}`;
  }
  if (TRIMMED_AT_ENDS.test(name)) return "begins or ends with a dot, a space or \"~\"";
  // Firefox makes a run of spaces one.
  if (name.includes("  ")) return "holds two spaces in a row";
  return null;
}

// The name's length in UTF-8 bytes when it is too long to be saved, or
// null.
export function overlongBytes(name) {
  const bytes = encoder.encode(name).length;
  return bytes > MAX_NAME_BYTES ? bytes : null;
}

// Why a browser would save the SBD files named after the output name
// `name` under other names, or null. `fileNames` are names the engine gave
// those files, in order: the first file's, then those a run wrote, if
// known; the last one is the longest.
export function outputNameRefusal(name, fileNames) {
  if (name === "") return "is empty";
  const problem = characterProblem(fileNames[0]);
  if (problem) return problem;
  const bytes = overlongBytes(fileNames.at(-1));
  return bytes ? `makes file names of up to ${bytes} bytes, more than ${MAX_NAME_BYTES}` : null;
}
