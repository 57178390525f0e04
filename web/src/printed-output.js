// What `sondrel` prints for the text, as a terminal shows it: the command
// line, standard output and standard error in the order written (error
// in a style of its own), and the exit status.
import { STDERR } from "./streams.js";

// A word of the command line as a POSIX shell reads it back.
function shellWord(word) {
  return /^[A-Za-z0-9._\/+-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

export function commandLine(inputName, outputName, unchecked) {
  return ["sondrel", ...(unchecked ? ["-n"] : []), inputName, outputName].map(shellWord).join(" ");
}

export function renderPrinted(printed, status, run, command) {
  const prompt = document.createElement("span");
  prompt.className = "command";
  prompt.textContent = `$ ${command}\n`;
  const pieces = run.output.map(({ stream, text }) => {
    const piece = document.createElement("span");
    if (stream === STDERR) piece.className = "stderr";
    piece.textContent = text;
    return piece;
  });
  printed.replaceChildren(prompt, ...pieces);
  status.textContent = `Exit status ${run.status}`;
}
