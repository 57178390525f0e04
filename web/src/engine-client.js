// Starts the engine's worker. The worker's script is carried inside the
// page's script and started from a blob, since a page opened from disk may
// not start a worker from a file. Imported first, so that the engine
// module compiles while the page builds its editor.
import workerSource from "sondrel-engine-worker";

const url = URL.createObjectURL(new Blob([workerSource], { type: "text/javascript" }));
export const engineWorker = new Worker(url);
engineWorker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
