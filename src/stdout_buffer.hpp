// The one buffer of standard output.
#pragma once

#include <cstdio>

namespace sondrel {

// Large enough that a run's output is written in few system calls.
inline constexpr std::size_t kStdoutBufferSize = 1 << 16;

// Makes standard output fully buffered; the interpreter and the tool share
// this one stream, so their lines stay in call order. Call before any output.
inline void buffer_stdout() { std::setvbuf(stdout, nullptr, _IOFBF, kStdoutBufferSize); }

}  // namespace sondrel
