// The engine that only checks texts and names files, as the page's own
// thread uses it: it never runs the program, so it has no file system and
// prints nothing. The module starts up by looking for the folders it was
// given; it is given none, which it finds at once, where setting up a file
// system for it costs a fresh page several milliseconds. Any other system
// call is answered "not supported".
import { EngineCalls } from "./calls.js";

const ENOSYS = 52;
const EBADF = 8;

function checkingOnlyImports(module) {
  const calls = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from === "wasi_snapshot_preview1") calls[name] = () => ENOSYS;
  }
  Object.assign(calls, {
    fd_prestat_get: () => EBADF,
    proc_exit(status) {
      throw new Error(`the engine stopped with status ${status}`);
    },
  });
  return { wasi_snapshot_preview1: calls };
}

export class CheckingEngine extends EngineCalls {
  constructor(module) {
    const instance = new WebAssembly.Instance(module, checkingOnlyImports(module));
    instance.exports._initialize();
    super(module, instance);
  }
}
