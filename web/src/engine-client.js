// The engine's worker, started by the page's first script
// (engine-start.js), and the port the page talks to it over; null when
// that script did not run.
export const { worker: engineWorker, port: enginePort } = globalThis.sondrelEngine ?? { worker: null, port: null };
