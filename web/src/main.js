// The page's script: puts the editor in the place of the text box that
// took the typing until now, and wires the page's controls and the
// engine's worker to the page's state (page.js), which hands each change
// of the text to the worker and shows its results beside the editor as
// they come.
import { textBoxState } from "./editor/text-box.js";
import { enginePort, engineScriptRan, onEngineWorker, wantEngineWorker } from "./engine/hub.js";
import { keptText } from "./files/kept-text.js";
import {
  answer, answerKept, byId, convertCrLineEnds, convertFile, fillMailFields, keepNow, makeMails, saveAllMails, makeEditor, offerFile, offerKept, onEngineMessage, outputName, page,
  saveAll, saveFile, savePrinted, sendSettings, showFirstCheck, showProblems, start, status, unchecked,
} from "./page.js";

// The editor is made holding what the box holds. A file dropped or picked
// meanwhile was held for the page (see index.html), and is opened below.
const box = byId("text-box");
const typed = textBoxState(box);
box.remove();
makeEditor(byId("editor"), typed);

enginePort.onmessage = onEngineMessage;
onEngineWorker((worker) =>
  worker.addEventListener("error", (event) => {
    status.textContent = `The engine could not start: ${event.message}`;
  }));
// The engine's script has run by the time the page has loaded.
window.addEventListener("load", () => {
  if (!engineScriptRan()) status.textContent = "The engine could not start: its script sondrel-engine.js did not run.";
});

const fileInput = byId("file-input");
fileInput.addEventListener("change", () => {
  const [file] = fileInput.files;
  // Cleared, so that picking the same file again is a change too and
  // reads it again.
  fileInput.value = "";
  if (file) offerFile(file);
});
// A file dropped anywhere on the page is opened, never shown by the
// browser in place of the page. The editor is marked while a file is
// dragged over it.
const editorBox = byId("editor");
const dragsFiles = (event) => event.dataTransfer?.types.includes("Files") ?? false;
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  editorBox.classList.toggle("is-drop-target", dragsFiles(event) && editorBox.contains(event.target));
});
document.addEventListener("dragleave", (event) => {
  if (!event.relatedTarget || !editorBox.contains(event.relatedTarget)) editorBox.classList.remove("is-drop-target");
});
document.addEventListener("drop", (event) => {
  editorBox.classList.remove("is-drop-target");
  event.preventDefault();
  const [file] = event.dataTransfer?.files ?? [];
  if (file) offerFile(file);
});
outputName.addEventListener("input", sendSettings);
unchecked.addEventListener("change", sendSettings);
byId("convert-file").addEventListener("click", convertFile);
byId("convert-cr").addEventListener("click", convertCrLineEnds);
byId("problem-filter").addEventListener("change", (event) => showProblems(event.target.value));
byId("replace-open").addEventListener("click", () => answer(true));
byId("replace-keep").addEventListener("click", () => answer(false));
byId("kept-restore").addEventListener("click", () => answerKept(true));
byId("kept-discard").addEventListener("click", () => answerKept(false));
byId("save-file").addEventListener("click", saveFile);
byId("save-printed").addEventListener("click", savePrinted);
byId("download-all").addEventListener("click", saveAll);
byId("mail-form").addEventListener("submit", (event) => {
  event.preventDefault();
  makeMails();
});
byId("download-mails").addEventListener("click", saveAllMails);
fillMailFields();
// Ctrl+S (Cmd+S) saves the command file, not the page.
document.addEventListener("keydown", (event) => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === "s") {
    event.preventDefault();
    saveFile();
  }
});
// Leaving the page with edits that were not saved asks first, and the
// text is kept in the browser's storage whatever the answer.
window.addEventListener("beforeunload", (event) => {
  if (page.modified) event.preventDefault();
});
window.addEventListener("pagehide", keepNow);
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") keepNow();
});

// A text kept on the last visit is read before the page starts, which
// forgets a kept text once the page's own text is unmodified.
const kept = keptText();
start(typed);
if (kept) offerKept(kept);
// The picker is cleared as after any file picked, so that picking the
// same file again reads it again.
fileInput.value = "";
if (window.sondrelHeldFile) offerFile(window.sondrelHeldFile);
showFirstCheck();
sendSettings();
// The engine's worker is started now that the page has started up (see
// engine/hub.js); the messages above wait for it.
wantEngineWorker();
