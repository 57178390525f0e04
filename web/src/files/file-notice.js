// The notice about the opened file's encoding, or null when there is
// nothing to say: a UTF-16 file is offered its conversion, and a text that
// saving would store as other bytes than the file's says so.
export function fileNoticeText({ fileName, utf16, format, modified }) {
  if (utf16) {
    const kind = utf16 === "utf-16le" ? "UTF-16" : "UTF-16 (big-endian)";
    return `${fileName} is ${kind} text, as Windows Notepad saves it as "Unicode"; sondrel reads UTF-8 only. `;
  }
  if (format.converted) return "Converted from UTF-16: the text is checked as UTF-8, and saving stores UTF-8.";
  if (!format.valid && modified) {
    return "This file is not UTF-8 text (perhaps Latin-1): the bytes that are not UTF-8 are shown as \uFFFD, " +
      "and saving stores the text as UTF-8, with \uFFFD in their place.";
  }
  return null;
}
