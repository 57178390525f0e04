// What `sondrel` prints for the text, as a terminal shows it: the command
// line, standard output and standard error in the order written (error
// in a style of its own), and the exit status. A long run's output is
// shown by its first and last lines, since a page cannot lay out millions
// of them; the whole of it can be saved.
import { STDERR } from "../engine/transfer.js";

// Lines shown from each end of a longer output.
export const SHOWN_AT_EACH_END = 2500;

// A word of the command line as a POSIX shell reads it back.
function shellWord(word) {
  return /^[A-Za-z0-9._\/+-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

export function commandLine(inputName, outputName, unchecked) {
  return ["sondrel", ...(unchecked ? ["-n"] : []), inputName, outputName].map(shellWord).join(" ");
}

// The offset just past the `count`th line end of `text`, from `from`.
function pastLineEnds(text, count, from = 0) {
  let at = from;
  for (let i = 0; i < count; ++i) at = text.indexOf("\n", at) + 1;
  return at;
}

// The parts of the pieces between offsets `from` and `to` of their text.
function slicePieces(output, from, to) {
  const parts = [];
  let start = 0;
  for (const { stream, text } of output) {
    const end = start + text.length;
    const part = text.slice(Math.max(from, start) - start, Math.min(to, end) - start);
    if (part) parts.push({ stream, text: part });
    start = end;
  }
  return parts;
}

// The count of line ends in `text`.
function lineEnds(text) {
  let count = 0;
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) ++count;
  return count;
}

// The output's first and last `keep` lines, and the count of the lines
// between, left out. The engine's worker works this out, so that the page
// does not go through a long output.
export function shownPieces(output, keep = SHOWN_AT_EACH_END) {
  const text = output.map((p) => p.text).join("");
  const lines = lineEnds(text);
  if (lines <= 2 * keep) return { head: output, tail: [], left: 0 };
  const headEnd = pastLineEnds(text, keep);
  const tailStart = pastLineEnds(text, lines - 2 * keep, headEnd);
  return { head: slicePieces(output, 0, headEnd), tail: slicePieces(output, tailStart, text.length), left: lines - 2 * keep };
}

function pieceElement({ stream, text }) {
  const piece = document.createElement("span");
  if (stream === STDERR) piece.className = "stderr";
  piece.textContent = text;
  return piece;
}

// Shows the run in `printed` and its status in `status`, its output by
// what `shownPieces` made of it; `save` is shown when lines were left out.
export function renderPrinted(printed, status, save, run, { head, tail, left }, command) {
  const prompt = document.createElement("span");
  prompt.className = "command";
  prompt.textContent = `$ ${command}\n`;
  const shown = [prompt, ...head.map(pieceElement)];
  if (left > 0) {
    const gap = document.createElement("span");
    gap.className = "left-out";
    gap.textContent = `[${left.toLocaleString("en")} lines more: save them all with the button below]\n`;
    shown.push(gap, ...tail.map(pieceElement));
  }
  printed.replaceChildren(...shown);
  status.textContent = `Exit status ${run.status}`;
  save.hidden = left === 0;
}
