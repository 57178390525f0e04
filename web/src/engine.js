// The engine module in the page: the program's own checking, batching and
// encoding compiled to WebAssembly, run on a small in-memory file system.
// Nothing here checks, batches or encodes; it passes text in and reads
// results out.
import { Directory, Fd, File, OpenFile, PreopenDirectory, WASI, wasi } from "@bjorn3/browser_wasi_shim";

const INPUT_DIR = ".sondrel-input";
const INPUT_PATH = `/${INPUT_DIR}/commands`;

// What the engine's road functions return (web/wasm/exports.cpp).
const PASSED = 1;
const STOPPED = 2;

// Standard output and error: a regular file to the engine (so its output
// is fully buffered and never styled for a terminal), kept only while the
// page wants it.
class OutputSink extends Fd {
  constructor() {
    super();
    this.chunks = null;
  }
  capture() {
    this.chunks = [];
  }
  take() {
    const chunks = this.chunks ?? [];
    this.chunks = null;
    const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return all;
  }
  fd_fdstat_get() {
    return { ret: 0, fdstat: new wasi.Fdstat(wasi.FILETYPE_REGULAR_FILE, 0) };
  }
  fd_filestat_get() {
    return { ret: 0, filestat: new wasi.Filestat(0n, wasi.FILETYPE_REGULAR_FILE, 0n) };
  }
  fd_write(data) {
    if (this.chunks) this.chunks.push(data.slice());
    return { ret: 0, nwritten: data.byteLength };
  }
}

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

export class Engine {
  static async load(wasmBytes) {
    return new Engine(await WebAssembly.compile(wasmBytes));
  }

  constructor(module) {
    this.module = module;
    this.start();
  }

  start() {
    this.stdout = new OutputSink();
    this.stderr = new OutputSink();
    this.root = new PreopenDirectory("/", new Map());
    const stdin = new OpenFile(new File([], { readonly: true }));
    this.wasi = new WASI([], [], [stdin, this.stdout, this.stderr, this.root], { debug: false });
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

  // The command catalogue, parsed.
  catalogue() {
    this.exports.sondrel_catalogue();
    return JSON.parse(this.resultText());
  }

  // Runs one road of the program on the command file's bytes, writing SBD
  // files named after `outputName`. Returns what the road printed on
  // standard output (the checked road: from the message echo on), the
  // error text when it failed ("Application error: " comes before it), and
  // the files written, in the order they were written.
  convert(bytes, outputName, unchecked) {
    this.root.dir.contents.clear();
    this.root.dir.contents.set(INPUT_DIR, new Directory(new Map([["commands", new File(bytes, { readonly: true })]])));
    let status;
    if (unchecked) {
      this.stdout.capture();
      status = this.withStrings([INPUT_PATH, outputName], (i, o) => this.exports.sondrel_generate_unchecked(i, o));
    } else {
      status = this.withStrings([INPUT_PATH], (i) => this.exports.sondrel_verify(i));
      if (status === PASSED) {
        this.stdout.capture();
        status = this.withStrings([outputName], (o) => this.exports.sondrel_generate_checked(o));
      }
    }
    if (status === STOPPED) {
      // A fatal stop, which would end the program at once: its report is
      // the error, and nothing printed or written is kept.
      this.stdout.take();
      return { ok: false, printed: "", error: this.resultText(), files: [] };
    }
    const ok = status === PASSED;
    const printed = decoder.decode(this.stdout.take());
    const error = ok ? null : this.resultText();
    const files = [];
    for (const [name, entry] of this.root.dir.contents) {
      if (name !== INPUT_DIR && entry instanceof File) files.push({ name, bytes: entry.data.slice() });
    }
    return { ok, printed, error, files };
  }
}
