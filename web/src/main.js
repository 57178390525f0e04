// The page's script: puts the editor in the place of the text box that
// took the typing until now, and wires the page's controls and the
// engine's worker to the page's state (page.js), which hands each change
// of the text to the worker and shows its results beside the editor as
// they come.
import { textBoxState } from "./editor/text-box.js";
import { enginePort, engineScriptRan, onEngineWorker, wantEngineWorker } from "./engine/hub.js";
import {
  byId, convertFromUtf16, makeEditor, onEngineMessage, openFile, outputName, page, saveAll, saveFile, savePrinted,
  sendSettings, showFirstCheck, start, status, unchecked,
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
  if (file) openFile(file);
});
// A file dropped anywhere on the page is opened, never shown by the
// browser in place of the page.
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const [file] = event.dataTransfer?.files ?? [];
  if (file) openFile(file);
});
outputName.addEventListener("input", sendSettings);
unchecked.addEventListener("change", sendSettings);
byId("convert-utf16").addEventListener("click", convertFromUtf16);
byId("save-file").addEventListener("click", saveFile);
byId("save-printed").addEventListener("click", savePrinted);
byId("download-all").addEventListener("click", saveAll);
// Leaving the page with edits that were not saved asks first.
window.addEventListener("beforeunload", (event) => {
  if (page.modified) event.preventDefault();
});

start(typed);
// The picker is cleared as after any file picked, so that picking the
// same file again reads it again.
fileInput.value = "";
if (window.sondrelHeldFile) openFile(window.sondrelHeldFile);
showFirstCheck();
sendSettings();
// The engine's worker is started now that the page has started up (see
// engine/hub.js); the messages above wait for it.
wantEngineWorker();
