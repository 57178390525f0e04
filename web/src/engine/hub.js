// Where the page's script and the engine's script meet. Either may run
// first: the first to run makes the channel the page talks to the engine
// over. The page posts to its end at once; the messages wait in the other
// end, and travel with it to the worker when the engine's script starts
// it. `engine` is an engine of the same module on the page's own thread,
// which only checks, for checking short texts at once (see main.js);
// `scriptRan` says that the engine's script has run. The worker is started
// once the page asks for it (`workerWanted`), which it does after its own
// start-up, so that the worker's start does not compete with that for the
// processor; or at once when no engine could be made on the page's thread.
// `startWorker` is set by the engine's script. `boxCheck` is the last check
// of the text box that takes the typing until the editor is built (see
// box-check.js), for the page's script to take over.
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
