// A command file's bytes as the editor's text, and the text as bytes again
// with the file's own line ends, byte order mark and encoding, so that a
// file opened and saved unedited comes back byte for byte.

// The editor breaks lines at LF alone, as the checker does. A file whose
// every LF follows a CR is shown with its CR LF ends as plain line breaks
// and written back with them; any other CR stays in the text, shown as a
// special character where the checker sees it.
const CR_LF = "crlf";
const LF = "lf";

const utf8 = new TextDecoder("utf-8", { ignoreBOM: true });
const strictUtf8 = new TextDecoder("utf-8", { ignoreBOM: true, fatal: true });
const encoder = new TextEncoder();

// "utf-16le" or "utf-16be" when the bytes are UTF-16 as Windows editors
// save it: a byte order mark, or a NUL in every other byte of plain text
// (an ASCII command file without a mark); null otherwise.
export function utf16Kind(bytes) {
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  const sample = Math.min(bytes.length, 512) & ~1;
  if (sample < 2) return null;
  let evenNul = 0;
  let oddNul = 0;
  for (let i = 0; i < sample; i += 2) {
    if (bytes[i] === 0) ++evenNul;
    if (bytes[i + 1] === 0) ++oddNul;
  }
  const pairs = sample / 2;
  if (oddNul === pairs && evenNul === 0) return "utf-16le";
  if (evenNul === pairs && oddNul === 0) return "utf-16be";
  return null;
}

function splitLineEnds(text) {
  const lfs = text.split("\n").length - 1;
  const crLfs = text.split("\r\n").length - 1;
  return lfs > 0 && crLfs === lfs ? { text: text.replaceAll("\r\n", "\n"), lineEnds: CR_LF } : { text, lineEnds: LF };
}

// The editor's text for the file's bytes and how to write it back:
// `valid` is false when bytes that are not UTF-8 are shown as U+FFFD, so
// that saving the text would store other bytes than the file's.
export function openBytes(bytes) {
  let valid = true;
  try {
    strictUtf8.decode(bytes);
  } catch {
    valid = false;
  }
  const { text, lineEnds } = splitLineEnds(utf8.decode(bytes));
  return { text, format: { lineEnds, valid, converted: null } };
}

// The encoding to offer converting the file's bytes from, or null when
// they are UTF-8: a UTF-16 file's kind, or "windows-1252" for any other
// bytes that are not UTF-8, as older editors on Windows save accented
// letters (Latin-1 is a part of it).
export function conversionKind(bytes, format) {
  return utf16Kind(bytes) ?? (format.valid ? null : "windows-1252");
}

// The text of a file in another encoding (`kind`, as conversionKind names
// it), for the editor: converted, it is saved as UTF-8 without a byte
// order mark.
export function convertFrom(bytes, kind) {
  const { text, lineEnds } = splitLineEnds(new TextDecoder(kind).decode(bytes));
  return { text, format: { lineEnds, valid: true, converted: kind } };
}

// Whether the text's lines seem to end in a lone CR: it holds a CR and no
// LF.
export const seemsCrLineEnds = (text) => text.includes("\r") && !text.includes("\n");

// The bytes of the editor's text in the file's format: UTF-8 with the
// file's line ends.
export function textBytes(text, format) {
  return encoder.encode(format.lineEnds === CR_LF ? text.replaceAll("\n", "\r\n") : text);
}

const ENCODING_NAMES = { "utf-16le": "UTF-16", "utf-16be": "UTF-16 (big-endian)", "windows-1252": "Windows-1252" };

// The notice about the opened file's encoding, or null when there is
// nothing to say. A file that is not UTF-8 is offered its conversion, and
// cannot be edited before: the bytes the editor cannot show would be lost.
export function fileNoticeText({ fileName, convertFrom: kind, format, crLineEnds }) {
  if (kind === "windows-1252") {
    return `${fileName} is not UTF-8 text (perhaps Latin-1 or Windows-1252, as older Windows editors save accented ` +
      "letters); sondrel reads UTF-8 only. The bytes that are not UTF-8 are shown as \uFFFD, and the text cannot be " +
      "edited until it is converted. ";
  }
  if (kind) {
    return `${fileName} is ${ENCODING_NAMES[kind]} text, as Windows Notepad saves it as "Unicode"; sondrel reads UTF-8 ` +
      "only. The text cannot be edited until it is converted. ";
  }
  // A file whose lines all end in a lone CR is one line to sondrel, often
  // one comment line with no problem to show: it is said outright.
  if (crLineEnds) {
    return `${fileName} seems to use CR line ends, as old Mac editors save text: sondrel reads it as one line. `;
  }
  if (format.converted) {
    return `Converted from ${ENCODING_NAMES[format.converted]}: the text is checked as UTF-8, and saving stores UTF-8.`;
  }
  return null;
}
