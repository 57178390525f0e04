// The engine module: the program's own checking, batching and encoding
// compiled to WebAssembly, run on a small in-memory file system. Nothing
// here checks, batches or encodes; it passes text in and reads results out.
import { Fd, File, OpenFile, PreopenDirectory, WASI, wasi } from "@bjorn3/browser_wasi_shim";
import { checkingOnlyImports } from "./checking-only.js";
import { STDERR, STDOUT } from "./streams.js";

// What the program writes to standard output and error, in the order it
// writes it, each piece with its stream. To the program both are regular
// files, so nothing is styled for a terminal.
class OutputLog {
  constructor() {
    this.pieces = null;
  }
  capture() {
    this.pieces = [];
  }
  write(stream, data) {
    if (!this.pieces) return;
    const last = this.pieces.at(-1);
    if (last?.stream === stream) last.chunks.push(data.slice());
    else this.pieces.push({ stream, chunks: [data.slice()] });
  }
  // The pieces as text; a piece's chunks are joined before decoding, so a
  // character split between two writes comes out whole.
  take() {
    const pieces = (this.pieces ?? []).map(({ stream, chunks }) => ({ stream, text: decoder.decode(joined(chunks)) }));
    this.pieces = null;
    return pieces;
  }
}

class OutputStream extends Fd {
  constructor(log, stream) {
    super();
    this.log = log;
    this.stream = stream;
  }
  fd_fdstat_get() {
    return { ret: 0, fdstat: new wasi.Fdstat(wasi.FILETYPE_REGULAR_FILE, 0) };
  }
  fd_filestat_get() {
    return { ret: 0, filestat: new wasi.Filestat(0n, wasi.FILETYPE_REGULAR_FILE, 0n) };
  }
  fd_write(data) {
    this.log.write(this.stream, data);
    return { ret: 0, nwritten: data.byteLength };
  }
}

function joined(chunks) {
  if (chunks.length === 1) return chunks[0];
  const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

export class Engine {
  // Compiles the module, which the caller may have started compiling.
  static async load(moduleOrBytes) {
    return new Engine(moduleOrBytes instanceof WebAssembly.Module ? moduleOrBytes : await WebAssembly.compile(moduleOrBytes));
  }

  // With `files` false, the engine checks texts and names files but cannot
  // run the program: it has no file system, which makes it quicker to
  // make (see checking-only.js).
  constructor(module, { files = true } = {}) {
    this.module = module;
    if (files) {
      this.start();
    } else {
      this.instance = new WebAssembly.Instance(module, checkingOnlyImports(module));
      this.exports = this.instance.exports;
      this.exports._initialize();
    }
  }

  start() {
    this.log = new OutputLog();
    this.root = new PreopenDirectory("/", new Map());
    const stdin = new OpenFile(new File([], { readonly: true }));
    const fds = [stdin, new OutputStream(this.log, STDOUT), new OutputStream(this.log, STDERR), this.root];
    this.wasi = new WASI([], [], fds, { debug: false });
    this.instance = new WebAssembly.Instance(this.module, { wasi_snapshot_preview1: this.wasi.wasiImport });
    this.wasi.initialize(this.instance);
    this.exports = this.instance.exports;
  }

  // Calls `body` with NUL-terminated copies of `strings` in the engine's
  // memory, freed afterwards.
  withStrings(strings, body) {
    const pointers = strings.map((s) => this.copyIn(typeof s === "string" ? encoder.encode(s) : s, true));
    try {
      return body(...pointers);
    } finally {
      for (const p of pointers) this.exports.sondrel_free(p);
    }
  }

  copyIn(bytes, terminate) {
    const pointer = this.exports.sondrel_alloc(bytes.length + (terminate ? 1 : 0));
    const memory = new Uint8Array(this.exports.memory.buffer, pointer, bytes.length + (terminate ? 1 : 0));
    memory.set(bytes);
    if (terminate) memory[bytes.length] = 0;
    return pointer;
  }

  resultText() {
    const data = this.exports.sondrel_result_data();
    const size = this.exports.sondrel_result_size();
    return decoder.decode(new Uint8Array(this.exports.memory.buffer, data, size));
  }

  // The diagnostics document for the command file's bytes, parsed.
  lint(displayName, bytes) {
    const name = this.copyIn(encoder.encode(displayName), true);
    const text = this.copyIn(bytes, false);
    try {
      this.exports.sondrel_lint(name, text, bytes.length);
    } finally {
      this.exports.sondrel_free(text);
      this.exports.sondrel_free(name);
    }
    return JSON.parse(this.resultText());
  }

  // The name the program gives SBD file number `index` for the output name
  // `outputName`.
  sbdFileName(outputName, index) {
    this.withStrings([outputName], (name) => this.exports.sondrel_sbd_file_name(name, index));
    return this.resultText();
  }

  // The command catalogue, parsed.
  catalogue() {
    this.exports.sondrel_catalogue();
    return JSON.parse(this.resultText());
  }

  // Runs the program as `sondrel [-n] INPUT OUTPUT` would run in a folder
  // that holds only the command file INPUT with these bytes. Returns its
  // exit status, what it wrote to standard output and error in order
  // ({ stream, text } pieces), and the SBD files it wrote there, in the
  // order it wrote them.
  run(bytes, inputName, outputName, unchecked) {
    if (!this.root) throw new Error("this engine only checks: it has no files to run the program on");
    const input = new File(bytes, { readonly: true });
    this.root.dir.contents.clear();
    this.root.dir.contents.set(inputName, input);
    this.log.capture();
    const status = this.withStrings([inputName, outputName], (i, o) => this.exports.sondrel_run(i, o, unchecked ? 1 : 0));
    const output = this.log.take();
    const files = [];
    for (const [name, entry] of this.root.dir.contents) {
      if (entry !== input && entry instanceof File) files.push({ name, bytes: entry.data.slice() });
    }
    return { status, output, files };
  }
}
