// Bundles the page into one folder that works opened from disk: the page
// and its style sheet, the engine's script, which starts the engine's
// worker with the engine module inside, and the page's own script.
// Usage: node build.mjs ENGINE.wasm OUT_DIR
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const here = dirname(fileURLToPath(import.meta.url));
const [engine, outDir] = process.argv.slice(2);
if (!engine || !outDir) {
  console.error("usage: node build.mjs ENGINE.wasm OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// A page opened from disk may load neither modules nor other files by
// fetch, so the scripts are classic ones. The engine's script carries the
// worker's code as text and the engine module's bytes.
const common = { bundle: true, minify: true, target: "es2020", legalComments: "eof", logLevel: "warning" };
const engineModule = {
  name: "engine-module",
  setup(build) {
    build.onResolve({ filter: /^sondrel-engine\.wasm$/ }, () => ({ path: resolve(engine) }));
  },
};
const worker = await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "engine-worker.js")],
  format: "iife",
  write: false,
});
const workerText = {
  name: "engine-worker",
  setup(build) {
    build.onResolve({ filter: /^sondrel-engine-worker$/ }, () => ({ path: "engine-worker", namespace: "worker" }));
    build.onLoad({ filter: /.*/, namespace: "worker" }, () => ({ contents: worker.outputFiles[0].text, loader: "text" }));
  },
};
await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "engine-start.js")],
  format: "iife",
  outfile: join(outDir, "sondrel-engine.js"),
  loader: { ".wasm": "binary" },
  plugins: [workerText, engineModule],
});
await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "main.js")],
  format: "iife",
  outfile: join(outDir, "sondrel-web.js"),
  // The editor's commands make a word segmenter when they load, for
  // moving by subword, which no key of the page's editor does; making one
  // loads the browser's word break data and costs a fresh tab tens of
  // milliseconds. Without it that code is left out.
  define: { "Intl.Segmenter": "undefined" },
});
for (const file of ["index.html", "style.css"]) copyFileSync(join(here, "src", file), join(outDir, file));
