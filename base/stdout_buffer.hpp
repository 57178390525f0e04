// The one buffer of standard output.
#pragma once

#include <cstddef>
#include <cstdio>

#include <stdio_ext.h>

namespace sondrel {

// Large enough that a run's output is written in few system calls.
inline constexpr std::size_t kStdoutBufferSize = 1 << 16;

// Makes standard output fully buffered in a buffer of kStdoutBufferSize
// bytes; the interpreter and the tool share this one stream, so their lines
// stay in call order. Call before any output. The buffer is handed over,
// not left to the C library: given a null buffer, glibc ignores the size
// and picks the descriptor's block size (4 KiB for a pipe). It is static,
// so it outlives the stream's last flush at exit.
// The process has one thread, so the stream is used without taking its
// lock on every call (the interpreter makes several calls per line).
inline void buffer_stdout() {
  static char buffer[kStdoutBufferSize];
  std::setvbuf(stdout, buffer, _IOFBF, kStdoutBufferSize);
  __fsetlocking(stdout, FSETLOCKING_BYCALLER);
}

}  // namespace sondrel
