// The functions the engine module exports, called with the page's texts
// and their results read back. The full engine (engine.js) and the one
// that only checks (checking-only.js) differ only in how the module is
// started up.
const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

export class EngineCalls {
  // `instance` is the module's, started up.
  constructor(module, instance) {
    this.module = module;
    this.instance = instance;
    this.exports = instance.exports;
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

  // The mails that carry the SBD messages of the command file's `bytes`
  // (see sondrel_mails), parsed: { mails: [{ attachment, file, eml }] }
  // or { problem }. `nonce` is two 32-bit numbers.
  mails(bytes, inputName, outputName, unchecked, { from, to, modem }, when, [nonceHigh, nonceLow]) {
    const text = this.copyIn(bytes, false);
    try {
      this.withStrings([inputName, outputName, from, to, modem], (i, o, f, t, m) =>
        this.exports.sondrel_mails(i, text, bytes.length, o, unchecked ? 1 : 0, f, t, m, when, nonceHigh, nonceLow));
    } finally {
      this.exports.sondrel_free(text);
    }
    return JSON.parse(this.resultText());
  }

  // The command catalogue, parsed.
  catalogue() {
    this.exports.sondrel_catalogue();
    return JSON.parse(this.resultText());
  }
}
