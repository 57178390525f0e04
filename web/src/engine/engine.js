// The engine module: the program's own checking, batching and encoding
// compiled to WebAssembly, run on a small in-memory file system. Nothing
// here checks, batches or encodes; it passes text in and reads results out.
import { Fd, File, OpenFile, PreopenDirectory, WASI, wasi } from "@bjorn3/browser_wasi_shim";
import { EngineCalls } from "./calls.js";
import { STDERR, STDOUT } from "./transfer.js";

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

const decoder = new TextDecoder("utf-8");

// The engine with a file system of its own in memory, on which it runs the
// program.
export class Engine extends EngineCalls {
  // Compiles the module, which the caller may have started compiling.
  static async load(moduleOrBytes) {
    return new Engine(moduleOrBytes instanceof WebAssembly.Module ? moduleOrBytes : await WebAssembly.compile(moduleOrBytes));
  }

  constructor(module) {
    const log = new OutputLog();
    const root = new PreopenDirectory("/", new Map());
    const stdin = new OpenFile(new File([], { readonly: true }));
    const fds = [stdin, new OutputStream(log, STDOUT), new OutputStream(log, STDERR), root];
    const wasi = new WASI([], [], fds, { debug: false });
    const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
    wasi.initialize(instance);
    super(module, instance);
    this.log = log;
    this.root = root;
    this.wasi = wasi;
  }

  // Runs the program as `sondrel [-n] INPUT OUTPUT` would run in a folder
  // that holds only the command file INPUT with these bytes. Returns its
  // exit status, what it wrote to standard output and error in order
  // ({ stream, text } pieces), and the SBD files it wrote there, in the
  // order it wrote them.
  run(bytes, inputName, outputName, unchecked) {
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
