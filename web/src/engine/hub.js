// Where the page's script and the engine's script meet. Either may run
// first: the first to run makes the channel the page talks to the engine
// over. The page posts to its end at once; the messages wait in the other
// end, and travel with it to the worker when the engine's script starts
// it. `engine` is an engine of the same module on the page's own thread,
// which only checks, for checking short texts at once (see page.js);
// `scriptRan` says that the engine's script has run. The worker is started
// once the page asks for it (`workerWanted`), which it does after its own
// start-up, so that the worker's start does not compete with that for the
// processor; or at once when no engine could be made on the page's thread.
// `startWorker` is set by the engine's script. `boxCheck` is the last check
// of the text box that takes the typing until the editor is built (see
// text-box.js), for the page's script to take over.
export function engineHub() {
  globalThis.sondrelEngine ??= {
    channel: new MessageChannel(),
    worker: null,
    waiting: [],
    engine: null,
    engineWaiting: [],
    scriptRan: false,
    workerWanted: false,
    startWorker: null,
    boxCheck: null,
  };
  return globalThis.sondrelEngine;
}

// The page's side of the hub: the port it talks to the engine's worker
// over, usable at once, and the worker once the engine's script has
// started it.
const hub = engineHub();
export const enginePort = hub.channel.port1;

// Calls `listener` with the engine's worker, now or once it is started.
export function onEngineWorker(listener) {
  if (hub.worker) listener(hub.worker);
  else hub.waiting.push(listener);
}

// Asks for the engine's worker to be started, now or once the engine's
// script has run.
export function wantEngineWorker() {
  hub.workerWanted = true;
  hub.startWorker?.();
}

export const engineScriptRan = () => hub.scriptRan;

// The engine on the page's own thread, or null until it is made.
export const pageEngine = () => hub.engine;

// Calls `listener` with the engine on the page's own thread, now or once it
// is made; never if it cannot be made.
export function onPageEngine(listener) {
  if (hub.engine) listener(hub.engine);
  else hub.engineWaiting.push(listener);
}

// The text box's last check (see text-box.js), taken once: null if the
// box was not checked, or not last as holding `text`.
export function takeBoxCheck(text) {
  const check = hub.boxCheck;
  hub.boxCheck = null;
  return check?.text === text ? check : null;
}
