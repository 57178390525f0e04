// The one buffer of standard output.
#pragma once

#include <cstdio>

#include <stdio_ext.h>

namespace sondrel {

// Large enough that a run's output is written in few system calls.
inline constexpr std::size_t kStdoutBufferSize = 1 << 16;

// Makes standard output fully buffered; the interpreter and the tool share
// this one stream, so their lines stay in call order. Call before any output.
// The process has one thread, so the stream is used without taking its
// lock on every call (the interpreter makes several calls per line).
inline void buffer_stdout() {
  std::setvbuf(stdout, nullptr, _IOFBF, kStdoutBufferSize);
  __fsetlocking(stdout, FSETLOCKING_BYCALLER);
}

}  // namespace sondrel
