// Starts the engine's worker. This is a script of its own, loaded from the
// page's head without holding up the page, so that the worker can start
// and the engine module compile while the editor is built. A page opened
// from disk may not start a worker from a file, so the worker starts from
// a blob of its code, which carries the module.
import workerCode from "sondrel-engine-worker";
import { engineHub } from "./engine-hub.js";

const url = URL.createObjectURL(new Blob([workerCode], { type: "text/javascript" }));
const worker = new Worker(url);
// The worker's first word says that it has read its code.
worker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
const hub = engineHub();
worker.postMessage({ port: hub.channel.port2 }, [hub.channel.port2]);
hub.worker = worker;
for (const listener of hub.waiting.splice(0)) listener(worker);
