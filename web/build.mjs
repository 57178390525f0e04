// Bundles the page: the script with the engine module inside it, the page
// and its style sheet, into one folder that works opened from disk.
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
// fetch, so the script is a classic one. It carries the engine's worker as
// text, and the worker carries the engine module's bytes.
const common = { bundle: true, minify: true, target: "es2020", legalComments: "eof", logLevel: "warning" };
const worker = await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "engine-worker.js")],
  format: "iife",
  write: false,
  loader: { ".wasm": "binary" },
  plugins: [
    {
      name: "engine-module",
      setup(build) {
        build.onResolve({ filter: /^sondrel-engine\.wasm$/ }, () => ({ path: resolve(engine) }));
      },
    },
  ],
});
await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "main.js")],
  format: "iife",
  outfile: join(outDir, "sondrel-web.js"),
  plugins: [
    {
      name: "engine-worker",
      setup(build) {
        build.onResolve({ filter: /^sondrel-engine-worker$/ }, () => ({ path: "engine-worker", namespace: "worker" }));
        build.onLoad({ filter: /.*/, namespace: "worker" }, () => ({ contents: worker.outputFiles[0].text, loader: "text" }));
      },
    },
  ],
});
for (const file of ["index.html", "style.css"]) copyFileSync(join(here, "src", file), join(outDir, file));
