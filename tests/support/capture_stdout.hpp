// Captures what a call writes through the C stdout (or stderr) stream.
//
// For the call, the stream variable names a stream in memory; the real
// stream is put back untouched afterwards. No scratch file is made, so the
// capture works wherever TMPDIR points and whatever the descriptors are.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

template <typename Call>
std::string captured_stream(std::FILE*& stream, Call&& call) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* const memory = ::open_memstream(&data, &size);
  if (memory == nullptr) {
    ADD_FAILURE() << "open_memstream failed";
    call();
    return {};
  }
  std::fflush(stream);
  struct Restore {
    std::FILE*& stream;
    std::FILE* const real;
    ~Restore() { stream = real; }
  } restore{stream, stream};
  stream = memory;
  call();
  stream = restore.real;
  std::fclose(memory);
  std::string text(data, size);
  std::free(data);
  return text;
}

template <typename Call>
std::string captured_stdout(Call&& call) {
  return captured_stream(stdout, call);
}

template <typename Call>
std::string captured_stderr(Call&& call) {
  return captured_stream(stderr, call);
}
