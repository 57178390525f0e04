// The diagnostics as the editor and the problems list show them: the sign
// beside each, by its severity, and where each lies in the editor's text,
// its line and columns turned into offsets. Columns count Unicode scalar values, as the
// diagnostics count them; the text counts UTF-16 code units, two for a
// character past U+FFFF.

export const SEVERITY_ICON = { error: "\u2716", warning: "\u26A0" };

// The offset in `line` (a CodeMirror line) of the 1-based `column`; past
// the end of the line, its end.
function offsetOf(line, column) {
  let offset = 0;
  for (let seen = 1; seen < column && offset < line.text.length; ++seen) {
    offset += line.text.codePointAt(offset) > 0xffff ? 2 : 1;
  }
  return line.from + Math.min(offset, line.text.length);
}

// [from, to] for each diagnostic in `doc` (a CodeMirror Text, or a plain
// text's textLines).
export function diagnosticRanges(doc, diagnostics) {
  return diagnostics.map((d) => {
    const line = doc.line(Math.min(Math.max(d.line, 1), doc.lines));
    const from = offsetOf(line, d.column);
    return [from, Math.max(from, offsetOf(line, d.end_column))];
  });
}

// A plain text's lines as diagnosticRanges reads a CodeMirror Text's: how
// many there are, and each by its number, from 1, with its text and where
// it starts. The text breaks lines at LF alone.
export function textLines(text) {
  const starts = [0];
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
  return {
    lines: starts.length,
    line(number) {
      const from = starts[number - 1];
      return { from, text: text.slice(from, number < starts.length ? starts[number] - 1 : text.length) };
    },
  };
}
