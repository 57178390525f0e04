// Command files saved as UTF-16 or UTF-32 (an editor's "Unicode"), which
// sondrel reads as UTF-8: recognised by their byte order mark, or by the
// NUL bytes that ASCII text has in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sondrel::lint {

struct WideEncoding {
  unsigned bits;  // 16 or 32
  bool little_endian;
  bool marked;  // recognised by its byte order mark, not by its NUL bytes
};

// The encoding `bytes` are in, when they start with the byte order mark of
// UTF-16 or UTF-32, or when each of their first characters is ASCII in
// UTF-16 or UTF-32 (at least two of them, and up to 16).
std::optional<WideEncoding> wide_encoding(std::string_view bytes);

// "UTF-16 (little-endian, by its byte order mark)": what the file is and
// how it was told.
std::string wide_encoding_name(const WideEncoding& encoding);

// "iconv -f UTF-16 -t UTF-8": the command that converts such a file.
std::string conversion_command(const WideEncoding& encoding);

}  // namespace sondrel::lint
