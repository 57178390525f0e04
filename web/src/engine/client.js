// The page's side of the engine: the port it talks to the engine's worker
// over, usable at once, and the worker once the engine's script has
// started it (see engine-hub.js).
import { engineHub } from "./engine-hub.js";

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

// The text box's last check (see box-check.js), taken once: null if the
// box was not checked, or not last as holding `text`.
export function takeBoxCheck(text) {
  const check = hub.boxCheck;
  hub.boxCheck = null;
  return check?.text === text ? check : null;
}
