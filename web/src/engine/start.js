// Makes the engine: compiles the engine module, makes an engine of it on
// the page's thread that only checks (see checking-only.js) and starts the
// engine's worker with it. This is a script of its own, which the page
// runs just before its own script, so that the page's script finds the
// engine made and checks the first text as it builds the editor: compiling
// here only checks the module's bytes and leaves each function to be
// compiled when first called, a few milliseconds. Until the page's script
// runs, the text box in the editor's place is checked with that engine
// and its problems shown (see editor/text-box.js). The worker, which the
// page needs only for later work, is started once the page's script asks
// for it, after its own start-up, so that reading the worker's code does
// not compete with the page's script for the processor; at once if no
// engine could be made here. A page opened from disk may not start a
// worker from a file, so the worker starts from a blob of its code, and is
// handed the compiled module.
import workerCode from "sondrel-engine-worker";
import wasmBytes from "sondrel-engine.wasm";
import { checkTextBox } from "../editor/text-box.js";
import { CheckingEngine } from "./checking-only.js";
import { engineHub } from "./hub.js";

const hub = engineHub();
hub.scriptRan = true;

let compiled;
try {
  compiled = { module: new WebAssembly.Module(wasmBytes) };
} catch (error) {
  compiled = { failure: String(error) };
}
if (compiled.module) {
  // The page works without it, with the worker alone.
  try {
    hub.engine = new CheckingEngine(compiled.module);
  } catch {
    hub.engine = null;
  }
  if (hub.engine) {
    for (const listener of hub.engineWaiting.splice(0)) listener(hub.engine);
    checkTextBox(hub);
  }
}

// The worker starts in a task of its own, once.
let starting = false;
hub.startWorker = () => {
  if (starting) return;
  starting = true;
  setTimeout(() => {
    const url = URL.createObjectURL(new Blob([workerCode], { type: "text/javascript" }));
    const worker = new Worker(url);
    // The worker's first word says that it has read its code.
    worker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
    worker.postMessage({ port: hub.channel.port2 }, [hub.channel.port2]);
    worker.postMessage(compiled);
    hub.worker = worker;
    for (const listener of hub.waiting.splice(0)) listener(worker);
  });
};
if (hub.workerWanted || !hub.engine) hub.startWorker();
