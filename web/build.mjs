// Bundles the page into one folder that works opened from disk: the page
// with its style sheet inside, the engine's script, which starts the engine's
// worker with the engine module inside, and the page's own two scripts:
// the first builds the editor and runs the page, the second brings what
// the first keys do not need.
// Usage: node build.mjs ENGINE.wasm OUT_DIR
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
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
  entryPoints: [join(here, "src", "engine", "worker.js")],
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
  entryPoints: [join(here, "src", "engine", "start.js")],
  format: "iife",
  outfile: join(outDir, "sondrel-engine.js"),
  loader: { ".wasm": "binary" },
  plugins: [workerText, engineModule],
});
// The editor's commands import the syntax tree library, which does not
// declare that importing it alone does nothing, so the page's first
// script would carry all of it for history's sake, though nothing in it
// uses the library. Said here, the library is left out wherever unused.
const syntaxTreeUnusedAlone = {
  name: "syntax-tree-unused-alone",
  setup(build) {
    build.onResolve({ filter: /^@lezer\/common$/ }, async (args) => {
      if (args.pluginData === "resolved") return undefined;
      const found = await build.resolve(args.path, { kind: args.kind, resolveDir: args.resolveDir, pluginData: "resolved" });
      return { ...found, sideEffects: false };
    });
  },
};
await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "main.js")],
  plugins: [syntaxTreeUnusedAlone],
  format: "iife",
  outfile: join(outDir, "sondrel-web.js"),
  // The editor's commands make a word segmenter when they load, for
  // moving by subword, which no key of the page's editor does; making one
  // loads the browser's word break data and costs a fresh tab tens of
  // milliseconds. Without it that code is left out.
  define: { "Intl.Segmenter": "undefined" },
});
// The second script takes the editor's state and view from the first,
// which makes them available as globalThis.sondrelEditorShared: two
// copies of either in one page would not work together.
const sharedWithFirst = {
  name: "shared-with-first",
  setup(build) {
    build.onResolve({ filter: /^@codemirror\/(state|view)$/ }, (args) => ({ path: args.path, namespace: "shared" }));
    // Each export taken once, when the script runs, so that the second
    // script's code reaches them as plainly as the first's does.
    build.onLoad({ filter: /.*/, namespace: "shared" }, async (args) => {
      const names = Object.keys(await import(args.path));
      const shared = `globalThis.sondrelEditorShared.${args.path.split("/")[1]}`;
      return { contents: names.map((name) => `export const ${name} = ${shared}.${name};`).join("\n"), loader: "js" };
    });
  },
};
await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "late-parts.js")],
  format: "iife",
  outfile: join(outDir, "sondrel-web-late.js"),
  plugins: [sharedWithFirst],
});
// The style sheet goes into the page itself: a separate file is one more
// file the page's first frame waits for, read and handed over after the
// scripts the page names before it, which hold up its first paint.
const styleTag = '<link rel="stylesheet" href="style.css">';
const html = readFileSync(join(here, "src", "index.html"), "utf8");
if (!html.includes(styleTag)) throw new Error(`index.html does not hold ${styleTag}`);
const styles = readFileSync(join(here, "src", "style.css"), "utf8");
writeFileSync(join(outDir, "index.html"), html.replace(styleTag, () => `<style>\n${styles}</style>`));
