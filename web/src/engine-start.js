// Starts the engine's worker and compiles the engine module for it. This
// is a script of its own, loaded from the page's head without holding up
// the page, so that the worker can start and the module compile while the
// editor is built. A page opened from disk may not start a worker from a
// file, so the worker starts from a blob of its code. The module's bytes
// are carried here, not in the worker's code: compiling them starts at
// once, off the page's thread, while the worker is still starting, and
// the worker is handed the compiled module. The same module is made into
// an engine on the page's thread too, which the page uses to check short
// texts without waiting for the worker.
import workerCode from "sondrel-engine-worker";
import wasmBytes from "sondrel-engine.wasm";
import { Engine } from "./engine.js";
import { engineHub } from "./engine-hub.js";

const url = URL.createObjectURL(new Blob([workerCode], { type: "text/javascript" }));
const worker = new Worker(url);
// The worker's first word says that it has read its code.
worker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
const hub = engineHub();
worker.postMessage({ port: hub.channel.port2 }, [hub.channel.port2]);
hub.worker = worker;
for (const listener of hub.waiting.splice(0)) listener(worker);
WebAssembly.compile(wasmBytes).then(
  (module) => {
    worker.postMessage({ module });
    // Made at once: making an engine of a compiled module takes the
    // page's thread about a millisecond, and a fresh page's first check is
    // then shown without waiting for the worker to start. The page works
    // without it, with the worker alone.
    Engine.load(module).then((engine) => {
      hub.engine = engine;
      for (const listener of hub.engineWaiting.splice(0)) listener(engine);
    }, () => {});
  },
  (error) => worker.postMessage({ failure: String(error) }),
);
