// Starts the engine's worker first thing. This is a script of its own,
// loaded before the page's other script, so that the worker is running
// and the engine module compiling while that script is read and the
// editor built; started from that script, the worker would wait for all
// of it. A page opened from disk may not start a worker from a file, so
// the worker starts from a blob of its code, which carries the module.
// The page and the worker talk over a channel, whose messages wait in
// their port until the page's script listens, however early they come.
import workerCode from "sondrel-engine-worker";

const url = URL.createObjectURL(new Blob([workerCode], { type: "text/javascript" }));
const worker = new Worker(url);
// The worker's first word says that it has read its code.
worker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
const channel = new MessageChannel();
worker.postMessage({ port: channel.port2 }, [channel.port2]);
globalThis.sondrelEngine = { worker, port: channel.port1 };
