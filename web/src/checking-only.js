// The system calls of an engine that only checks texts and names files,
// as the page's own thread uses it: no files, nothing printed. The module
// starts up by looking for the folders it was given; it is given none,
// which it finds at once, where setting up a file system for it costs a
// fresh page several milliseconds. Any other call is answered "not
// supported".
const ENOSYS = 52;
const EBADF = 8;

// The imports for `module`.
export function checkingOnlyImports(module) {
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
